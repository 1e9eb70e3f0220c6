/*
 * Decodes the numbers of ZIP records and gathers byte ranges from a source.
 */
#include "list/zip_fields.h"

#include <cstdio>

namespace morvantic::list {

std::uint64_t zipField(std::string_view bytes, std::size_t at, std::size_t length) {
  std::uint64_t value = 0;
  // The last byte counts most: 34 12 gives 0x12, then 0x1234.
  for (std::size_t i = length; i > 0; --i)
    value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
  return value;
}

std::string bytesOfSource(ArchiveSource& source, std::int64_t offset, std::size_t length) {
  std::string bytes;
  if (offset < 0 || source.seek(offset, SEEK_SET) != offset) return bytes;
  bytes.reserve(length);
  while (bytes.size() < length) {
    const void* block = nullptr;
    // One read may give less than asked, so the rest is asked for again.
    const std::int64_t n = source.read(&block, length - bytes.size());
    if (n <= 0) break;
    bytes.append(static_cast<const char*>(block), static_cast<std::size_t>(n));
  }
  return bytes;
}

}  // namespace morvantic::list
