#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace morvantic {

// One run of "#" (and ",") with an optional point and its "#"s. A "," anywhere in the run only
// switches the separators on and counts one position.
struct TemplateField {
  std::uint8_t integerPositions = 0;
  bool thousands = false;
  bool hasPoint = false;
  std::uint8_t decimals = 0;
};

// literals[i] stands in front of fields[i]; the last literal follows the last field. A literal
// may be empty; there is always one literal more than there are fields.
struct NumericTemplate {
  std::vector<std::string> literals;
  std::vector<TemplateField> fields;
};

constexpr int kMaxFieldWidth = 24;

// Fails with code 5 for a text without a field or with a field wider than kMaxFieldWidth.
NumericTemplate parseTemplate(std::string_view text);

// The characters of one field. The longest form, the exponent form of a 24-wide field, takes
// 30 characters, so a fixed buffer keeps formatting free of allocation.
class FieldText {
 public:
  static constexpr std::size_t kCapacity = 32;

  // Never written past its end: the guard only matters if the bound above were wrong, and the
  // fuzz target would then report the short field.
  void push(char c) {
    if (size_ < kCapacity) chars_[size_++] = c;
  }
  void push(char c, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) push(c);
  }
  std::string_view view() const { return {chars_.data(), size_}; }

 private:
  std::array<char, kCapacity> chars_{};
  std::size_t size_ = 0;
};

// Formats the exact stored value, rounded half away from zero at the field's decimals.
// A value that does not fit is shown with a leading "%", or in exponent form when it misses
// by five characters or more. The value must be finite.
FieldText formatField(const TemplateField& field, float value);

// Fills the template with valueCount values, handing each piece of text to emit as soon as it
// is formed. valueAt(i) is asked for value i just before its field is formatted, so a value
// that fails to come into being leaves exactly the text before its field emitted. The template
// starts again on the same line when values remain; the line stops after the literal run that
// follows the last field used.
template <typename ValueAt, typename Emit>
void formatLine(const NumericTemplate& pattern, std::size_t valueCount, ValueAt&& valueAt,
                Emit&& emit) {
  const std::size_t fieldCount = pattern.fields.size();
  const std::string& leading = pattern.literals[0];
  if (!leading.empty()) emit(std::string_view(leading));
  std::size_t field = 0;
  for (std::size_t i = 0; i < valueCount; ++i) {
    if (field == fieldCount) {
      field = 0;
      if (!leading.empty()) emit(std::string_view(leading));
    }
    const float value = valueAt(i);
    emit(formatField(pattern.fields[field], value).view());
    const std::string& after = pattern.literals[field + 1];
    if (!after.empty()) emit(std::string_view(after));
    ++field;
  }
}

}  // namespace morvantic
