#pragma once

#include <zlib.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace morvantic::list {

// One member of a ZIP that a test writes byte by byte: stored as it is, dated 24 August 1995,
// 9:30, its name's bytes as given, with the UTF-8 flag and the host of "version made by".
struct StoredMember {
  std::string name;
  std::string data;
  bool flaggedUtf8 = false;
  unsigned host = 3;  // 3 Unix, 0 a host of code page names
};

inline void appendZipField(std::string& bytes, std::uint32_t value, int length) {
  for (int i = 0; i < length; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// A ZIP of the members stored as they are, with their sizes in their local headers, written
// here: libarchive's writer leaves the sizes out of the local headers from 3.7 on (a stored
// member without them cannot be read by its local headers alone), and sets the flag and the
// host by its own rule.
inline std::string storedZipOf(const std::vector<StoredMember>& members) {
  constexpr std::uint32_t kTime = (9 << 11) | (30 << 5);
  constexpr std::uint32_t kDate = ((1995 - 1980) << 9) | (8 << 5) | 24;
  std::string bytes;
  std::string directory;
  for (const StoredMember& member : members) {
    const auto crc =
        static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(member.data.data()),
                                         static_cast<uInt>(member.data.size())));
    const auto size = static_cast<std::uint32_t>(member.data.size());
    const auto offset = static_cast<std::uint32_t>(bytes.size());
    const std::uint32_t flags = member.flaggedUtf8 ? 0x0800 : 0;
    const auto nameLength = static_cast<std::uint32_t>(member.name.size());
    bytes += "PK\x03\x04";
    for (const auto& [value, length] : {std::pair{20u, 2},
                                        {flags, 2},
                                        {0u, 2},
                                        {kTime, 2},
                                        {kDate, 2},
                                        {crc, 4},
                                        {size, 4},
                                        {size, 4},
                                        {nameLength, 2},
                                        {0u, 2}})
      appendZipField(bytes, value, length);
    bytes += member.name + member.data;
    directory += "PK\x01\x02";
    for (const auto& [value, length] : {std::pair{(member.host << 8) | 20u, 2},
                                        {20u, 2},
                                        {flags, 2},
                                        {0u, 2},
                                        {kTime, 2},
                                        {kDate, 2},
                                        {crc, 4},
                                        {size, 4},
                                        {size, 4},
                                        {nameLength, 2},
                                        {0u, 2},
                                        {0u, 2},
                                        {0u, 2},
                                        {0u, 2},
                                        {0u, 4},
                                        {offset, 4}})
      appendZipField(directory, value, length);
    directory += member.name;
  }
  const auto count = static_cast<std::uint32_t>(members.size());
  const auto directoryOffset = static_cast<std::uint32_t>(bytes.size());
  bytes += directory + "PK\x05\x06";
  for (const auto& [value, length] : {std::pair{0u, 2},
                                      {0u, 2},
                                      {count, 2},
                                      {count, 2},
                                      {static_cast<std::uint32_t>(directory.size()), 4},
                                      {directoryOffset, 4},
                                      {0u, 2}})
    appendZipField(bytes, value, length);
  return bytes;
}

// The same of members named in ASCII or UTF-8, made on Unix.
inline std::string storedZip(const std::vector<std::pair<std::string, std::string>>& members) {
  std::vector<StoredMember> stored;
  for (const auto& [name, data] : members) stored.push_back({name, data, false, 3});
  return storedZipOf(stored);
}

}  // namespace morvantic::list
