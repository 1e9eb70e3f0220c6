// Feeds arbitrary finite floats and templates to the formatter and checks every field against
// the layout rules: its length by form, its characters, and the value it reads back as.
//
// Input: one byte with the number of values (1 to 16), four bytes per value (the float's bits),
// then the template text.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "report/numeric_template.h"
#include "support/failure_code.h"
#include "support/numeric_text.h"

namespace {

using morvantic::TemplateField;

[[noreturn]] void reject(const char* what, const TemplateField& field, float value,
                         std::string_view text) {
  std::fprintf(stderr, "%s: field %d%s%s.%d value %.9g gave \"%.*s\"\n", what,
               field.integerPositions, field.thousands ? "," : "", field.hasPoint ? "p" : "",
               field.decimals, static_cast<double>(value), static_cast<int>(text.size()),
               text.data());
  std::abort();
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Checks the integer digits: plain, or grouped by three with "," when the field asks for it.
bool integerDigitsAreWellFormed(std::string_view digits, bool thousands) {
  if (digits.empty()) return true;
  if (digits.size() > 1 && digits[0] == '0') return false;
  int sinceComma = 0;
  bool sawComma = false;
  for (std::size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == ',') {
      if (!thousands || sinceComma != 3 || i == 0) return false;
      sinceComma = 0;
      sawComma = true;
    } else if (isDigit(digits[i])) {
      if (++sinceComma > 3 && thousands) return false;
    } else {
      return false;
    }
  }
  return !thousands || sawComma || digits.size() <= 3;  // four digits need their ","
}

long double readBack(std::string_view text) {
  std::string cleaned;
  for (char c : text)
    if (c != '%' && c != ' ' && c != ',') cleaned += c;
  return std::strtold(cleaned.c_str(), nullptr);
}

void checkField(const TemplateField& field, float value) {
  const std::string text = morvantic::fieldText(field, value);
  const std::string_view view(text);
  const int width = morvantic::fieldWidth(field);
  const int pointPart = field.hasPoint ? 1 + field.decimals : 0;
  const bool negative = value < 0;
  const long double magnitude = std::fabs(static_cast<long double>(value));
  if (view.size() > morvantic::FieldText::kCapacity) reject("too long", field, value, view);
  // The power of the exponent form has a sign of its own.
  if (negative != (view.substr(0, view.find('E')).find('-') != std::string_view::npos))
    reject("sign", field, value, view);

  long double unit;  // the place value of the last digit written
  if (view.find('E') != std::string_view::npos) {
    int k = field.integerPositions - 1;
    if (k + field.decimals == 0) k = 1;
    const int expected = 2 + k + pointPart + 4;
    if (static_cast<int>(view.size()) != expected) reject("exponent length", field, value, view);
    if (view[0] != '%' || view[1] != (negative ? '-' : ' '))
      reject("exponent mark", field, value, view);
    const std::string_view power = view.substr(view.size() - 3);
    if ((power[0] != '+' && power[0] != '-') || !isDigit(power[1]) || !isDigit(power[2]))
      reject("exponent power", field, value, view);
    const int exponent = std::atoi(std::string(power).c_str());
    unit = std::pow(10.0L, exponent - (field.hasPoint ? field.decimals : 0));
    // The form is for values that miss the field by five or more; rounding adds a digit at most.
    const int digits = static_cast<int>(std::floor(std::log10(magnitude))) + 2;
    const int mostNeeded = digits + (field.thousands ? (digits - 1) / 3 : 0) + (negative ? 1 : 0);
    if (mostNeeded < field.integerPositions + 5)
      reject("exponent form for a value that nearly fits", field, value, view);
  } else {
    std::string_view body = view;
    if (!body.empty() && body[0] == '%') {
      const int excess = static_cast<int>(view.size()) - 1 - width;
      if (excess < 1 || excess > 4) reject("overflow length", field, value, view);
      body.remove_prefix(1);
      if (body.empty() || body[0] == ' ') reject("blank after overflow mark", field, value, view);
    } else if (static_cast<int>(view.size()) != width) {
      reject("width", field, value, view);
    }
    const std::size_t firstNonBlank = body.find_first_not_of(' ');
    std::string_view number =
        body.substr(firstNonBlank == std::string_view::npos ? body.size() : firstNonBlank);
    if (negative) {
      if (number.empty() || number[0] != '-') reject("sign place", field, value, view);
      number.remove_prefix(1);
    }
    std::string_view integers =
        number.substr(0, number.size() - static_cast<std::size_t>(pointPart));
    if (pointPart > 0) {
      const std::string_view decimals = number.substr(integers.size());
      if (decimals[0] != '.') reject("point place", field, value, view);
      for (char c : decimals.substr(1))
        if (!isDigit(c)) reject("decimals", field, value, view);
    }
    if (!integerDigitsAreWellFormed(integers, field.thousands))
      reject("integer digits", field, value, view);
    // Only a one-position field has no digit: a small negative value leaves room for its sign.
    if (integers.empty() && pointPart == 0 && !(negative && field.integerPositions == 1))
      reject("no digit at all", field, value, view);
    unit = std::pow(10.0L, -field.decimals);
  }
  // Half a unit of the last written digit, plus what 16 significant digits may lose.
  const long double error = std::fabs(std::fabs(readBack(view)) - magnitude);
  if (error > unit * 0.5L * (1 + 1e-12L) + magnitude * 1e-15L)
    reject("value read back", field, value, view);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t count = data[0] % 16 + 1;
  if (size < 1 + 4 * count) return 0;
  std::vector<float> values(count);
  for (std::size_t i = 0; i < count; ++i) {
    std::memcpy(&values[i], data + 1 + 4 * i, 4);
    if (!std::isfinite(values[i])) return 0;
  }
  const std::string_view text(reinterpret_cast<const char*>(data + 1 + 4 * count),
                              size - 1 - 4 * count);
  morvantic::NumericTemplate pattern;
  if (const int code = morvantic::failureCodeOf([&] { pattern = morvantic::parseTemplate(text); });
      code != 0) {
    if (code != 5) std::abort();
    return 0;
  }

  // The line is the template's pieces in order, restarted as often as the values require.
  std::string expected = pattern.literals[0];
  std::size_t field = 0;
  for (float value : values) {
    if (field == pattern.fields.size()) {
      field = 0;
      expected += pattern.literals[0];
    }
    checkField(pattern.fields[field], value);
    expected += morvantic::fieldText(pattern.fields[field], value);
    expected += pattern.literals[field + 1];
    ++field;
  }
  if (morvantic::lineText(pattern, values) != expected) std::abort();
  return 0;
}
