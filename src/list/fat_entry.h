#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "list/listing_lines.h"

namespace morvantic::list {

// One 32-byte entry of a FAT directory as the disk holds it.
inline constexpr std::size_t kFatEntrySize = 32;

// What a FAT directory entry is.
enum class FatEntryKind {
  shortEntry,   // a file's or folder's short entry
  volumeLabel,  // the volume's label
  other,        // a free or deleted slot, a long name's part, or too short to be an entry
};

FatEntryKind fatEntryKind(std::string_view entry);

// The short entry's name as a row shows it: the 8 name bytes and the 3 extension bytes without
// their padding, joined by a point where there is an extension. A first byte 05 stands for E5.
// Each byte is taken as stored (code page 437), byte for byte, with a to z in capitals whatever
// the entry's lower-case flags say; a byte a row cannot carry (the control codes 0 to 31 and 127,
// and 255) becomes "_", and blanks and points inside a part are left out, as in every row name. A
// name with no byte left is "_".
std::string shortEntryName(std::string_view entry);

// The first cluster of the short entry's data (its high word is FAT32's).
std::uint32_t shortEntryCluster(std::string_view entry);

// The size the short entry stores.
std::uint32_t shortEntrySize(std::string_view entry);

// The time a FAT entry stores, a wall-clock time without a zone: the date word (years from
// 1980, month, day) and the time word (hours, minutes, two-second steps) as the disk holds
// them, with no zone applied. None where a field is out of its range (a month of 0 or 13, a
// day of 0, an hour of 24, ...): no date a row can hold.
std::optional<RowDate> fatStoredDate(std::uint16_t date, std::uint16_t time);

// The modification time of a short entry (its words at offsets 22 and 24).
std::optional<RowDate> shortEntryDate(std::string_view entry);

// The modification time of an exFAT file entry (type 85 hex), its wall-clock time as stored:
// the offset from UTC that it may carry is not applied, as on the system that wrote it. None
// where the entry is no file entry or a field is out of its range.
std::optional<RowDate> exfatEntryDate(std::string_view entry);

}  // namespace morvantic::list
