#pragma once

#include "form/entry_form.h"

namespace morvantic {

// Fills the field table and the form parameters of this program's form.
void setUpEntryForm(EntryForm& form);

}  // namespace morvantic
