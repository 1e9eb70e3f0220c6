/*
 * Moves text between the fields' value strings and the cell grid, once before editing and once
 * when it ends.
 */
#include "form/form_cells.h"

namespace morvantic {

void loadCells(EntryForm& form) {
  for (int number = 1; number <= form.fieldCount; ++number) {
    FormField& field = form.field(number);
    for (int position = 1; position <= field.maxLength; ++position) {
      const auto index = static_cast<std::size_t>(position - 1);
      form.cells.at(number, position) =
          index < field.value.size() ? std::optional<char>(field.value[index]) : std::nullopt;
    }
    field.value.clear();
  }
}

void storeValues(EntryForm& form) {
  for (int number = 1; number <= form.fieldCount; ++number) {
    FormField& field = form.field(number);
    std::string value;
    for (int position = 1; position <= field.maxLength; ++position)
      if (const auto& cell = form.cells.at(number, position)) value += *cell;
    // A value of spaces only must be caught first, since substr would throw for npos. For "  a b "
    // the first index is 2 and the last 4, so three characters remain.
    const auto first = value.find_first_not_of(' ');
    field.value = first == std::string::npos
                      ? std::string()
                      : value.substr(first, value.find_last_not_of(' ') - first + 1);
  }
}

}  // namespace morvantic
