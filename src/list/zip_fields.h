#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "list/archive_source.h"

namespace morvantic::list {

// The ZIP records' numbers: `length` bytes at the offset, little-endian. The bytes lie inside.
std::uint64_t zipField(std::string_view bytes, std::size_t at, std::size_t length);

// The source's bytes at the offset, fewer where it ends or fails. Leaves its position after
// them.
std::string bytesOfSource(ArchiveSource& source, std::int64_t offset, std::size_t length);

}  // namespace morvantic::list
