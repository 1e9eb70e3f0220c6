#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/core/failure.h"
#include "report/numeric_template.h"

namespace morvantic {

// A text that is one field and nothing else (code 5 otherwise), for tables of fields.
inline TemplateField parseField(std::string_view text) {
  const NumericTemplate pattern = parseTemplate(text);
  if (pattern.fields.size() != 1 || !pattern.literals.front().empty() ||
      !pattern.literals.back().empty())
    fail(FailureCode::IllegalFunctionCall);
  return pattern.fields.front();
}

// The characters a field takes when the value fits it.
inline int fieldWidth(const TemplateField& field) {
  return field.integerPositions + (field.hasPoint ? 1 + field.decimals : 0);
}

inline std::string fieldText(const TemplateField& field, float value) {
  return std::string(formatField(field, value).view());
}

// The whole line the template gives for the values.
inline std::string lineText(const NumericTemplate& pattern, std::span<const float> values) {
  std::string line;
  formatLine(
      pattern, values.size(), [&](std::size_t i) { return values[i]; },
      [&](std::string_view piece) { line.append(piece); });
  return line;
}

}  // namespace morvantic
