#pragma once

#include <cstdint>
#include <ctime>
#include <string>

#include "list/listing_lines.h"

namespace morvantic::list {

// Why a file of the size and modification time can have no row (a text for the warning that
// names it), or an empty text when it can; then `date` holds the time in local time.
std::string rowRefusal(std::int64_t size, std::time_t modified, RowDate& date);

}  // namespace morvantic::list
