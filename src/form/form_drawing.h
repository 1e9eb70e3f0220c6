#pragma once

#include "form/entry_form.h"
#include "platform/console/console.h"

namespace morvantic {

// Help line of field 1, the status line, every label with its cells, and field 1 as the
// highlight bar; the cursor is left hidden on field 1's first cell.
void drawForm(const EntryForm& form, Console& console);

// Paints the whole width of the field, then its cells over it. Leaves the cursor hidden just
// after the field and the chosen colours in effect.
void drawField(const EntryForm& form, Console& console, int number, bool highlighted);

// The help line of the field: a bar across columns 2 to 78 in the highlight colours.
void showHelp(const EntryForm& form, Console& console, int number);

// Blanks the help and status rows in the label colours; labels and typed text stay.
void closeForm(const EntryForm& form, Console& console);

}  // namespace morvantic
