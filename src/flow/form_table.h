#pragma once

#include "form/entry_form.h"

namespace morvantic {

// This program's form, complete: its cell grid for 3 fields of up to 60 characters, its field
// table with the initial values, and its parameters.
EntryForm makeEntryForm();

}  // namespace morvantic
