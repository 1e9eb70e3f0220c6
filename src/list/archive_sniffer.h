#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvantic::list {

// What a file's or member's first bytes say it is, before any reader is made.
enum class Sniffed {
  maybeArchive,  // a reader is to try it
  sevenZip,      // a 7z archive, which needs its end before its start
  program,       // a program file ("MZ"), which may carry an archive (programCarriesArchive)
};

// How many first bytes sniff needs to tell.
inline constexpr std::size_t kSniffedBytes = 6;
// How far into a program file the lister looks for an archive that it carries.
inline constexpr std::size_t kSelfExtractorScan = std::size_t{256} << 10;

Sniffed sniff(std::string_view firstBytes);

// Whether the program file's first bytes (up to kSelfExtractorScan of them) hold the signature
// of a ZIP's local header or of a 7z archive: a self-extracting archive.
bool programCarriesArchive(std::string_view firstBytes);

}  // namespace morvantic::list
