#pragma once

#include <cstdint>

#include "form/entry_form.h"
#include "platform/console/console.h"

namespace morvantic {

// Where the key loop stands; created afresh by every run.
struct EditState {
  std::int16_t currentField = 1;
  std::int16_t position = 1;      // the cell under the cursor, 1 to the field's maxLength
  std::int16_t cursorRow = 0;     // the current field's inputRow
  std::int16_t cursorColumn = 0;  // the current field's inputColumn + position - 1
  bool insertMode = false;
  std::int16_t cursorStartLine = 6;  // 6 to 7 in overwrite mode, 0 to 7 in insert mode
  std::int16_t cursorStopLine = 7;
};

// Acts on keys until F10, which stores the values. Expects the form drawn with field 1 as
// the highlight bar; every key but F10 changes the cells only.
void editLoop(EntryForm& form, Console& console);

// Writes the current field's cells from its first column on without placing the cursor
// between them, so an empty cell takes no column.
void rewriteFieldText(const EntryForm& form, Console& console, const EditState& state);

}  // namespace morvantic
