/*
 * Wraps the terminfo library: terminalTypeLack loads a description, probes it and frees it, while
 * the two string queries read whichever description is current, so one must be set up before they
 * are called.
 */
#include "platform/terminal/terminfo.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace morvantic {

TerminalTypeLack terminalTypeLack() {
  int error = 0;
  // Given an error pointer, setupterm returns its failure instead of printing a message and
  // exiting.
  if (setupterm(nullptr, STDOUT_FILENO, &error) != OK) return TerminalTypeLack::Description;
  TerminalTypeLack lack = TerminalTypeLack::Nothing;
  if (terminfoString("cup") == nullptr)
    lack = TerminalTypeLack::CursorAddressing;
  else if (terminfoString("clear") == nullptr)
    lack = TerminalTypeLack::ClearScreen;
  del_curterm(cur_term);
  return lack;
}

const char* terminfoString(const char* name) {
  const char* value = tigetstr(name);
  // The library answers (char*)-1 for a name that is not a string capability.
  // NOLINTNEXTLINE(performance-no-int-to-ptr)
  return value == reinterpret_cast<const char*>(-1) ? nullptr : value;
}

std::string terminfoWithNumber(const char* name, int number) {
  const char* format = terminfoString(name);
  if (format == nullptr) return {};
  const char* text = tiparm(format, number);
  // Copied out, because a later tiparm call may reuse its buffer.
  return text ? text : std::string();
}

}  // namespace morvantic
