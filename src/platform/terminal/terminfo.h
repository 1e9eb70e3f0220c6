#pragma once

#include <string>

namespace morvantic {

// Queries of the terminal's description, kept apart from other code because <term.h> defines
// a macro for every capability name ("columns", "tone", "lines" ...).

// What the terminal type in TERM lacks for drawing a full screen, the first thing found:
// a description at all, cursor addressing, a way to clear the screen. Reads the description
// and lets it go again.
enum class TerminalTypeLack { Nothing, Description, CursorAddressing, ClearScreen };
TerminalTypeLack terminalTypeLack();

// A string capability of the terminal set up, or null where it has none.
const char* terminfoString(const char* name);

// A string capability with one number filled in; empty where it has none.
std::string terminfoWithNumber(const char* name, int number);

}  // namespace morvantic
