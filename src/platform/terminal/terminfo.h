#pragma once

#include <string>

namespace morvantic {

// Queries of the terminal's description, kept apart from other code because <term.h> defines
// a macro for every capability name ("columns", "tone", "lines" ...).

// Whether the terminal type in TERM has a description. Reads it and lets it go again.
bool terminalTypeKnown();

// A string capability of the terminal set up, or null where it has none.
const char* terminfoString(const char* name);

// A string capability with one number filled in; empty where it has none.
std::string terminfoWithNumber(const char* name, int number);

}  // namespace morvantic
