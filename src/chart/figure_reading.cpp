#include "chart/figure_reading.h"

#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

#include "platform/core/decimal_text.h"

namespace morvantic::chart {

namespace {

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// The characters of a "%" form: the mark, a blank or a "-", the digits with their separators
// and point, then "E", a sign and two digits where the exponent form goes on.
std::size_t overflowEnd(std::string_view text, std::size_t at) {
  std::size_t end = at + 1;
  if (end < text.size() && (text[end] == ' ' || text[end] == '-')) ++end;
  while (end < text.size() && (isDigit(text[end]) || text[end] == ',' || text[end] == '.')) ++end;
  if (end + 4 <= text.size() && text[end] == 'E' &&
      (text[end + 1] == '+' || text[end + 1] == '-') && isDigit(text[end + 2]) &&
      isDigit(text[end + 3]))
    end += 4;
  return end;
}

// The number without the mark, the blanks and the separators, as readDecimal reads it.
std::string bareNumber(std::string_view text) {
  std::string bare;
  for (const char c : text)
    if (c != '%' && c != ' ' && c != ',') bare += c;
  return bare;
}

// mantissa x 10^power written out in plain decimal digits, without an exponent.
std::string plainDecimal(std::string_view mantissa, int power) {
  std::string sign;
  if (!mantissa.empty() && mantissa[0] == '-') {
    sign = "-";
    mantissa.remove_prefix(1);
  }
  const std::size_t point = mantissa.find('.');
  std::string digits(mantissa.substr(0, point));
  if (point != std::string_view::npos) digits += mantissa.substr(point + 1);
  const long integers =
      static_cast<long>(point == std::string_view::npos ? mantissa.size() : point) + power;
  const long count = static_cast<long>(digits.size());
  std::string text;
  if (integers >= count) {
    text = digits + std::string(static_cast<std::size_t>(integers - count), '0');
  } else if (integers <= 0) {
    text = "0." + std::string(static_cast<std::size_t>(-integers), '0') + digits;
  } else {
    text = digits.substr(0, static_cast<std::size_t>(integers)) + "." +
           digits.substr(static_cast<std::size_t>(integers));
  }
  return sign + text;
}

template <typename Number>
std::optional<Number> parseNumber(const std::string& bare) {
  Number number{};
  const char* end = bare.data() + bare.size();
  const auto [stop, error] = readDecimal(bare.data(), end, number);
  if (error != std::errc() || stop != end) return std::nullopt;
  return number;
}

}  // namespace

std::optional<Figure> readFigure(const TemplateField& field, std::string_view text,
                                 std::size_t& at) {
  if (at >= text.size()) return std::nullopt;
  const std::size_t width = field.integerPositions + (field.hasPoint ? 1u + field.decimals : 0u);
  const std::size_t end = text[at] == '%' ? overflowEnd(text, at) : at + width;
  if (end > text.size()) return std::nullopt;
  const std::string_view printed = text.substr(at, end - at);
  const std::string bare = bareNumber(printed);
  const std::optional<float> stored = parseNumber<float>(bare);
  const std::optional<double> value = parseNumber<double>(bare);
  if (!stored || !value || !std::isfinite(*stored)) return std::nullopt;
  // A negative value that rounds to zero prints as "-0.0"; a small negative value stands in
  // for it when the text is formatted again.
  float again = *stored;
  if (again == 0 && bare[0] == '-')
    again = static_cast<float>(-0.25 * std::pow(10.0, -static_cast<double>(field.decimals)));
  if (formatField(field, again).view() != printed) return std::nullopt;

  Figure figure;
  figure.value = *value == 0 ? 0.0 : *value;
  const std::size_t mark = bare.find('E');
  figure.exact = mark == std::string::npos;
  figure.decimal = figure.exact ? bare
                                : plainDecimal(std::string_view(bare).substr(0, mark),
                                               std::stoi(bare.substr(mark + 1)));
  at = end;
  return figure;
}

}  // namespace morvantic::chart
