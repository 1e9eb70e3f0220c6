/*
 * Chooses the message for a failure code and writes it line by line to the console. It neither
 * closes files nor ends the program; the caller does that afterwards.
 */
#include "flow/error_trap.h"

#include "platform/console/palette.h"
#include "platform/core/failure.h"

namespace morvantic {

std::string errorCodeLine(std::int16_t code) {
  // The sign is written separately, so the digits come from the absolute value: 53 ends in "=  53
  // " and -5 in "= -5 ".
  const std::string digits = std::to_string(code < 0 ? -static_cast<int>(code) : code);
  return std::string("Error code = ") + (code < 0 ? "-" : " ") + digits + " ";
}

void errorTrap(Console& console, std::int16_t code, std::string_view phaseMarker,
               std::string_view listingPath) {
  console.setColours(colour::kBrightWhite);
  auto line = [&console](std::string_view text) { console.writeText(text, true); };
  // These two codes name the listing only once the marker is "1"; before that they fall through to
  // the unspecified message.
  if (phaseMarker == "1" &&
      (code == FailureCode::BadFileNumber || code == FailureCode::FileNotFound)) {
    line("");
    line("Error: File " + std::string(listingPath) + " Not Found");
    line("Check to be sure file name exists");
  } else if (code == FailureCode::InputPastEnd) {
    line("");
    line("Error - Attempt to read past end of file");
    line(" ");
  } else if (code == FailureCode::BadFileName) {
    line("");
    line("Error - Bad File Name");
    line(" ");
    line("One of the file names specified is invalid.");
    line("Change the name to a valid DOS file name.");
  } else {
    line("Error - Unspecified error encountered");
    line(" ");
    line(errorCodeLine(code));
    line("Program execution halting.");
  }
}

}  // namespace morvantic
