#include "report/numeric_template.h"

#include "platform/core/failure.h"
#include "report/decimal_digits.h"

namespace morvantic {

namespace {

// Reads the field that starts at text[at], which is a "#", and moves `at` past it.
TemplateField readField(std::string_view text, std::size_t& at) {
  TemplateField field;
  int integers = 0;
  while (at < text.size() && (text[at] == '#' || text[at] == ',')) {
    if (text[at] == ',') field.thousands = true;
    ++integers;
    ++at;
  }
  int decimals = 0;
  if (at < text.size() && text[at] == '.') {
    field.hasPoint = true;
    ++at;
    while (at < text.size() && text[at] == '#') {
      ++decimals;
      ++at;
    }
  }
  if (integers + (field.hasPoint ? 1 + decimals : 0) > kMaxFieldWidth)
    fail(FailureCode::IllegalFunctionCall);
  field.integerPositions = static_cast<std::uint8_t>(integers);
  field.decimals = static_cast<std::uint8_t>(decimals);
  return field;
}

// The integer digits from power n - 1 down to 0, with a "," before each group of three
// counted from the right when the field asks for separators.
void pushIntegerDigits(FieldText& out, const RoundedDigits& rounded, int n, bool thousands) {
  for (int power = n - 1; power >= 0; --power) {
    out.push(rounded.digitAt(power));
    if (thousands && power > 0 && power % 3 == 0) out.push(',');
  }
}

void pushDecimals(FieldText& out, const RoundedDigits& rounded, const TemplateField& field) {
  if (!field.hasPoint) return;
  out.push('.');
  for (int power = -1; power >= -field.decimals; --power) out.push(rounded.digitAt(power));
}

// The form for a value that misses its field by five characters or more: k digits before
// the point, rounded to k + decimals significant digits, and a two-digit power of ten.
void pushExponentForm(FieldText& out, const TemplateField& field, const DecimalDigits& exact,
                      bool negative) {
  int k = field.integerPositions - 1;
  // A one-position field without decimals would keep no digit at all; it keeps one.
  if (k + field.decimals == 0) k = 1;
  const int significant = k + field.decimals;
  const RoundedDigits rounded(exact, exact.exponent - significant + 1);
  const int top = rounded.top();
  out.push('%');
  out.push(negative ? '-' : ' ');
  for (int i = 0; i < significant; ++i) {
    if (i == k) out.push('.');
    out.push(rounded.digitAt(top - i));
  }
  if (field.hasPoint && field.decimals == 0) out.push('.');
  // The written digits read as d...d.d...d, so the power is that of the leading one less k - 1.
  const int power = top - (k - 1);
  const int magnitude = power < 0 ? -power : power;
  out.push('E');
  out.push(power < 0 ? '-' : '+');
  out.push(static_cast<char>('0' + magnitude / 10 % 10));
  out.push(static_cast<char>('0' + magnitude % 10));
}

}  // namespace

NumericTemplate parseTemplate(std::string_view text) {
  NumericTemplate pattern;
  pattern.literals.emplace_back();
  std::size_t at = 0;
  while (at < text.size()) {
    if (text[at] == '#') {
      pattern.fields.push_back(readField(text, at));
      pattern.literals.emplace_back();
    } else {
      pattern.literals.back().push_back(text[at++]);
    }
  }
  if (pattern.fields.empty()) fail(FailureCode::IllegalFunctionCall);
  return pattern;
}

FieldText formatField(const TemplateField& field, float value) {
  // -0.0 compares equal to zero and so prints without a sign, like +0.
  const bool negative = value < 0;
  const DecimalDigits exact = exactDigits(negative ? -value : value);
  const RoundedDigits rounded(exact, -field.decimals);
  const int n = rounded.isZero() || rounded.top() < 0 ? 0 : rounded.top() + 1;
  const int need = n + (field.thousands && n >= 1 ? (n - 1) / 3 : 0) + (negative ? 1 : 0);

  FieldText out;
  if (need > field.integerPositions + 4) {
    pushExponentForm(out, field, exact, negative);
    return out;
  }
  bool leadingZero = false;
  if (need > field.integerPositions) {
    out.push('%');
  } else {
    int spare = field.integerPositions - need;
    leadingZero = n == 0 && spare >= 1;
    if (leadingZero) --spare;
    out.push(' ', static_cast<std::size_t>(spare));
  }
  if (negative) out.push('-');
  if (leadingZero) out.push('0');
  pushIntegerDigits(out, rounded, n, field.thousands);
  pushDecimals(out, rounded, field);
  return out;
}

}  // namespace morvantic
