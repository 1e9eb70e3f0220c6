#pragma once

namespace morvantic::list {

// Sets the process's character type to UTF-8, which libarchive's UTF-8 member names need;
// false where the host has no UTF-8 character type.
bool useUtf8CharacterType();

// Where TZ is not set, sets it to the host's zone file (":/etc/localtime"), the zone the C
// library uses then anyway. Without it, every conversion of a local time (libarchive makes one
// per ZIP, CAB or LHA member) reads the zone file's state from the disk again.
void nameTheHostsTimeZone();

}  // namespace morvantic::list
