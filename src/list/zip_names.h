#pragma once

#include <string>
#include <string_view>

namespace morvantic::list {

// The host that made a ZIP member, from the central directory's "version made by".
enum class ZipHost {
  unknown,   // read as a stream: no central directory is at hand
  unixLike,  // 3 or 19, Unix-like hosts, whose tools store the host's UTF-8 names unflagged
  other,     // 0 and the rest, whose names are code page 437
};

// The host of a "version made by" field.
ZipHost zipHostOf(unsigned versionMadeBy);

// A ZIP member's name as UTF-8 from its stored bytes. A name flagged as UTF-8 is read as UTF-8
// where it is, and by code page 437 where it is not. An unflagged name is UTF-8 where its
// bytes are and the host is Unix-like, or, where no host is known, where they also hold a
// character of more than one byte (a code page 437 name almost never forms one); it is code
// page 437 otherwise.
std::string zipMemberName(std::string_view stored, bool flaggedUtf8, ZipHost host);

}  // namespace morvantic::list
