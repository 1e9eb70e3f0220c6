#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "list/damaged_archives.h"

namespace morvantic::list {

// One member of a ZIP that a test writes byte by byte: stored as it is, dated 24 August 1995,
// 9:30, its name's bytes as given, with the UTF-8 flag and the host of "version made by".
struct StoredMember {
  std::string name;
  std::string data;
  bool flaggedUtf8 = false;
  std::uint8_t host = 3;  // 3 Unix, 0 a host of code page names
};

// A ZIP of the members stored as they are, with their sizes in their local headers (rawZip):
// libarchive's writer leaves the sizes out of the local headers from 3.7 on (a stored member
// without them cannot be read by its local headers alone), and sets the flag and the host by
// its own rule.
inline std::string storedZipOf(const std::vector<StoredMember>& members) {
  constexpr std::uint32_t kTime = (9 << 11) | (30 << 5);
  constexpr std::uint32_t kDate = ((1995 - 1980) << 9) | (8 << 5) | 24;
  std::vector<RawZipMember> raw;
  for (const StoredMember& member : members) {
    RawZipMember written{member.name, member.data};
    written.flags = member.flaggedUtf8 ? 0x0800 : 0;
    written.host = member.host;
    written.dosTime = (kDate << 16) | kTime;
    raw.push_back(std::move(written));
  }
  return rawZip(raw);
}

// The same of members named in ASCII or UTF-8, made on Unix.
inline std::string storedZip(const std::vector<std::pair<std::string, std::string>>& members) {
  std::vector<StoredMember> stored;
  for (const auto& [name, data] : members) stored.push_back({name, data, false, 3});
  return storedZipOf(stored);
}

}  // namespace morvantic::list
