#pragma once

#include "form/entry_form.h"

namespace morvantic {

// Puts each field's initial value into its cells (characters beyond maxLength are dropped)
// and empties the value; storeValues rebuilds it.
void loadCells(EntryForm& form);

// Rebuilds every field's value from its cells: empty cells add nothing, and spaces (only
// spaces) are trimmed at both ends.
void storeValues(EntryForm& form);

}  // namespace morvantic
