#include "analysis/read_number.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <system_error>

#include "platform/core/decimal_text.h"
#include "platform/core/failure.h"

namespace morvantic {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}
bool isIgnored(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
char toCapital(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// A first character that can neither begin nor be skipped in a number, nor mark the type of
// an empty one: the text reads 0 whatever follows. The listing's headings and totals lines
// give such fields on every page.
bool endsAnEmptyNumber(char c) {
  if (isDigit(c) || isIgnored(c)) return false;
  switch (toCapital(c)) {
    case '+':
    case '-':
    case '.':
    case 'E':
    case 'D':
    case '%':
    case '&':
      return false;
    default:
      return true;
  }
}

// Enough significant digits for a correctly rounded double (it needs at most 767); the digits
// beyond them only decide, through one sticky digit, on which side of a halfway point the
// value lies.
constexpr std::size_t kMaxDigits = 800;
constexpr int kExponentLimit = 32767;
// Far enough out that the digit count cannot bring a value back into the range of a double.
constexpr long long kExponentClamp = 100000;

class DecimalReader {
 public:
  explicit DecimalReader(std::string_view text) : text_(text) {}

  double read() {
    skipIgnored();
    bool negative = false;
    if (more() && (peek() == '+' || peek() == '-')) negative = take() == '-';
    readMantissa();
    readExponent();
    const double magnitude = anyDigit_ ? convert() : 0.0;
    const double value = negative && magnitude != 0 ? -magnitude : magnitude;
    checkTypeMark(value);
    return value;
  }

 private:
  bool more() {
    skipIgnored();
    return position_ < text_.size();
  }
  char peek() const { return toCapital(text_[position_]); }
  char take() { return toCapital(text_[position_++]); }
  void skipIgnored() {
    while (position_ < text_.size() && isIgnored(text_[position_])) ++position_;
  }

  void readMantissa() {
    while (more()) {
      const char c = peek();
      if (c == '.' && !pointWritten_) {
        pointWritten_ = true;
      } else if (isDigit(c)) {
        addDigit(c);
      } else {
        return;
      }
      ++position_;
    }
  }

  void addDigit(char c) {
    anyDigit_ = true;
    if (c == '0' && digitCount_ == 0) {
      if (pointWritten_) --scale_;
      return;
    }
    if (digitCount_ < kMaxDigits) {
      digits_[digitCount_++] = c;
      if (pointWritten_) --scale_;
      return;
    }
    if (!pointWritten_) ++scale_;
    if (c != '0') sticky_ = true;
  }

  void readExponent() {
    if (!more() || (peek() != 'E' && peek() != 'D')) return;
    ++position_;
    exponentWritten_ = true;
    bool negative = false;
    if (more() && (peek() == '+' || peek() == '-')) negative = take() == '-';
    int exponent = 0;
    while (more() && isDigit(peek())) {
      exponent = exponent * 10 + (take() - '0');
      if (exponent > kExponentLimit) exponent = kExponentLimit;
    }
    exponent_ = negative ? -exponent : exponent;
  }

  // The digits and the exponent as a clean text, converted with correct rounding.
  double convert() {
    if (digitCount_ == 0) return 0.0;
    std::size_t length = digitCount_;
    long long exponent = scale_ + exponent_;
    if (sticky_) {
      digits_[length++] = '1';
      --exponent;
    }
    // The value is 0.d1d2... x 10^decimalPlaces; only its side of 1 tells overflow from
    // underflow, which the conversion reports alike.
    const long long decimalPlaces = exponent + static_cast<long long>(length);
    if (exponent > kExponentClamp) fail(FailureCode::Overflow);
    if (exponent < -kExponentClamp) return 0.0;
    digits_[length++] = 'e';
    const auto written =
        std::to_chars(digits_.data() + length, digits_.data() + digits_.size(), exponent);
    double value = 0;
    const auto [end, error] = readDecimal(digits_.data(), written.ptr, value);
    (void)end;
    if (error == std::errc::result_out_of_range) {
      if (decimalPlaces > 0) fail(FailureCode::Overflow);
      return 0.0;
    }
    return value;
  }

  void checkTypeMark(double value) {
    if (!more()) return;
    const char mark = peek();
    if (mark != '%' && mark != '&') return;  // "!" and "#" hold any value
    if (!anyDigit_ || pointWritten_ || exponentWritten_) fail(FailureCode::TypeMismatch);
    const double lowest = mark == '%' ? -32768.0 : -2147483648.0;
    const double highest = mark == '%' ? 32767.0 : 2147483647.0;
    if (value < lowest || value > highest) fail(FailureCode::TypeMismatch);
  }

  std::string_view text_;
  std::size_t position_ = 0;
  // Left uninitialised: only the digits counted in digitCount_ are ever read.
  std::array<char, kMaxDigits + 32> digits_;
  std::size_t digitCount_ = 0;
  long long scale_ = 0;  // the power of ten of the last digit kept
  int exponent_ = 0;
  bool anyDigit_ = false;
  bool sticky_ = false;
  bool pointWritten_ = false;
  bool exponentWritten_ = false;
};

int radixDigit(char c) {
  if (isDigit(c)) return c - '0';
  c = toCapital(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return 99;
}

// The text after the ampersand.
double readRadix(std::string_view text) {
  int radix = 8;
  std::size_t position = 0;
  if (!text.empty() && toCapital(text[0]) == 'H') {
    radix = 16;
    position = 1;
  } else if (!text.empty() && toCapital(text[0]) == 'O') {
    position = 1;
  }
  std::uint64_t value = 0;
  for (; position < text.size(); ++position) {
    const int digit = radixDigit(text[position]);
    if (digit >= radix) break;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(digit);
    // Digits past 32 bits would be lost; the number does not fit.
    if (value > 0xFFFFFFFFu) fail(FailureCode::Overflow);
  }
  if ((value >> 16) == 0) return static_cast<std::int16_t>(static_cast<std::uint16_t>(value));
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

}  // namespace

double readGeneralNumber(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() &&
         (text[position] == ' ' || text[position] == '\t' || text[position] == '\n'))
    ++position;
  if (position < text.size() && text[position] == '&') return readRadix(text.substr(position + 1));
  if (position < text.size() && endsAnEmptyNumber(text[position])) return 0.0;
  return DecimalReader(text).read();
}

}  // namespace morvantic
