#pragma once

#include <sys/types.h>

#include <string_view>

#include "platform/core/before_wait.h"
#include "platform/files/output_sink.h"

namespace morvantic {

// The printer: the host's print spooler `lp`, found on PATH and started directly (never
// through a shell, with no argument taken from the typed name), reading the bytes from a pipe.
// Bytes go out as they are written. No spooler on the host: the first write fails with 24.
// A broken pipe or a spooler that ends in failure is a write fault, 25.
class PrinterPort final : public OutputSink {
 public:
  // beforeWait runs before every write to the pipe and before waiting for the spooler to end.
  explicit PrinterPort(BeforeWait beforeWait = {});
  ~PrinterPort() override;
  PrinterPort(const PrinterPort&) = delete;
  PrinterPort& operator=(const PrinterPort&) = delete;

  void write(std::string_view bytes) override;
  void close() override;
  void closeQuietly() noexcept override;

 private:
  // Closes the pipe and reaps the spooler; true when it ended with status 0. A signal that ends
  // the run and comes while the spooler is waited for throws Interrupted.
  bool finish();

  int pipe_ = -1;
  pid_t spooler_ = -1;
  BeforeWait beforeWait_;
};

}  // namespace morvantic
