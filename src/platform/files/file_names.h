#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvantic {

// What a final name part stands for when it is a device name (any case, any extension).
enum class DeviceName { none, printer, null, unavailable };

// A name as typed in the form, judged and taken apart, before any host lookup.
struct TypedName {
  bool fromRoot = false;             // "\X" or "C:\X"; otherwise relative to the current directory
  int levelsUp = 0;                  // ".." that climb above the current directory
  std::vector<std::string> folders;  // the folder parts as typed, "." and ".." resolved
  std::string file;  // the final part as typed; empty when the name ends in a folder
  DeviceName device = DeviceName::none;
};

// Judges a typed name in the order of its failures: 52 for an empty name, 68 for a device name
// with a colon or a drive other than C:, 64 for a name that a file name cannot be. Touches
// nothing on the host; ".." above the current directory is judged when the host is known.
TypedName parseTypedName(std::string_view typed);

// A part upper-cased and cut to 8.3: a part of more than 8 characters without "." is split
// after its 8th; the name keeps 8 characters, the extension 3.
std::string normalisedPart(std::string_view part);

// Equal when upper-cased (letters a to z only; other bytes compare as they are).
bool sameButForCase(std::string_view a, std::string_view b);

}  // namespace morvantic
