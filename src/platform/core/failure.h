#pragma once

#include <cstdint>
#include <exception>

namespace morvantic {

// The failure codes this program produces. The error trap chooses its message by them.
namespace FailureCode {
constexpr std::int16_t IllegalFunctionCall = 5;
constexpr std::int16_t Overflow = 6;
constexpr std::int16_t OutOfMemory = 7;
constexpr std::int16_t DivisionByZero = 11;
constexpr std::int16_t TypeMismatch = 13;
constexpr std::int16_t DeviceTimeout = 24;
constexpr std::int16_t DeviceFault = 25;
constexpr std::int16_t OutOfPaper = 27;
constexpr std::int16_t BadFileNumber = 52;
constexpr std::int16_t FileNotFound = 53;
constexpr std::int16_t FileAlreadyOpen = 55;
constexpr std::int16_t DeviceIoError = 57;
constexpr std::int16_t DiskFull = 61;
constexpr std::int16_t InputPastEnd = 62;
constexpr std::int16_t BadFileName = 64;
constexpr std::int16_t TooManyFiles = 67;
constexpr std::int16_t DeviceUnavailable = 68;
constexpr std::int16_t PermissionDenied = 70;
constexpr std::int16_t DiskNotReady = 71;
constexpr std::int16_t DiskMediaError = 72;
constexpr std::int16_t PathFileAccessError = 75;
constexpr std::int16_t PathNotFound = 76;
}  // namespace FailureCode

// The one exception type of the program. It is thrown at the point of failure and
// caught only by the main sequence, which hands the code to the error trap.
class Failure : public std::exception {
 public:
  explicit Failure(std::int16_t code) noexcept : code_(code) {}
  std::int16_t code() const noexcept { return code_; }
  const char* what() const noexcept override { return "morvantic failure"; }

 private:
  std::int16_t code_;
};

[[noreturn]] inline void fail(std::int16_t code) {
  throw Failure(code);
}

}  // namespace morvantic
