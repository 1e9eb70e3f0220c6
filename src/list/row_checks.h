#pragma once

#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "list/listing_lines.h"

namespace morvantic::list {

// The row date of a file (or an archive's member) of the size, modified at the time, in local
// time. None, with the reason a warning gives after its name, when it can have no row: a size
// of 33,553,920 bytes or more (its K no longer fits the analysis), a size that is not known, or
// a date that listedDate refuses.
std::optional<RowDate> rowDateFor(std::int64_t size, std::time_t modified, std::string& whyLeftOut);

// The same for a date that the disk stores as a wall-clock time without a zone (FAT), written
// as stored whatever the zone; none stands for a stored date that is out of its fields' ranges.
std::optional<RowDate> rowDateFor(std::int64_t size, const std::optional<RowDate>& stored,
                                  std::string& whyLeftOut);

}  // namespace morvantic::list
