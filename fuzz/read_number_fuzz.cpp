// Reads arbitrary field texts with readNumber and compares every answer, value or failure
// code, with a second reading written here from the field rules alone: slow and plain, with
// the conversion left to strtod instead of the digit buffer of the real one.
//
// Input: the field's text, byte for byte.

#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/read_number.h"
#include "support/failure_code.h"

namespace {

constexpr int kOverflow = 6;
constexpr int kTypeMismatch = 13;

struct Reading {
  int code = 0;  // 0 when a value was read
  double value = 0;
};

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

char capital(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

Reading radixForm(std::string_view rest) {
  unsigned radix = 8;
  std::size_t i = 0;
  if (!rest.empty() && capital(rest[0]) == 'H') {
    radix = 16;
    i = 1;
  } else if (!rest.empty() && capital(rest[0]) == 'O') {
    i = 1;
  }
  std::uint64_t value = 0;
  for (; i < rest.size(); ++i) {
    const char c = capital(rest[i]);
    unsigned digit = 99;
    if (isDigit(c)) digit = static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F') digit = static_cast<unsigned>(c - 'A' + 10);
    if (digit >= radix) break;
    value = value * radix + digit;
    if (value > 0xFFFFFFFFull) return {kOverflow, 0};
  }
  if (value <= 0xFFFF) return {0, static_cast<double>(static_cast<std::int16_t>(value))};
  return {0, static_cast<double>(static_cast<std::int32_t>(value))};
}

Reading decimalForm(std::string_view text) {
  // Blanks, tabs, line feeds and carriage returns count nowhere, so they are taken out first.
  std::string s;
  for (char c : text)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') s += capital(c);
  std::size_t i = 0;
  std::string number;  // the number as strtod reads it
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) number += s[i++];
  bool digits = false, point = false, exponent = false;
  for (; i < s.size(); ++i) {
    if (isDigit(s[i])) {
      digits = true;
      number += s[i];
    } else if (s[i] == '.' && !point) {
      point = true;
      number += '.';
    } else {
      break;
    }
  }
  long power = 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'D')) {
    exponent = true;
    ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    for (; i < s.size() && isDigit(s[i]); ++i) {
      power = power * 10 + (s[i] - '0');
      if (power > 32767) power = 32767;
    }
    if (negative) power = -power;
  }
  double value = 0;
  if (digits) {
    number += "e" + std::to_string(power);
    errno = 0;
    value = std::strtod(number.c_str(), nullptr);
    if (std::isinf(value)) return {kOverflow, 0};
    if (value == 0) value = 0;  // no negative zero
  }
  if (i < s.size() && (s[i] == '%' || s[i] == '&')) {
    if (!digits || point || exponent) return {kTypeMismatch, 0};
    const double limit = s[i] == '%' ? 32768.0 : 2147483648.0;
    if (value < -limit || value > limit - 1) return {kTypeMismatch, 0};
  }
  return {0, value};
}

Reading modelOf(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n')) ++i;
  if (i < text.size() && text[i] == '&') return radixForm(text.substr(i + 1));
  return decimalForm(text);
}

Reading realOf(std::string_view text) {
  double value = 0;
  const int code = morvantic::failureCodeOf([&] { value = morvantic::readNumber(text); });
  return {code, value};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Reading expected = modelOf(text);
  const Reading actual = realOf(text);
  if (expected.code != actual.code || expected.value != actual.value) {
    std::fprintf(stderr,
                 "readNumber(\"%.*s\"): expected code %d value %.17g, got code %d value %.17g\n",
                 static_cast<int>(size), text.data(), expected.code, expected.value, actual.code,
                 actual.value);
    std::abort();
  }
  return 0;
}
