#pragma once

#include <cstddef>
#include <string_view>

namespace morvantic::list {

// What a member's first bytes say it is, before any reader is made: a member that no format
// or filter of the lister can read costs no reader.
enum class Sniffed {
  maybeArchive,  // a format's or a compression filter's signature: a reader is to try it
  noArchive,     // no format or filter that the lister reads starts so
  needsMore,     // no signature at the start: sniff again on kDiscImageSniffed bytes
  sevenZip,      // a 7z archive, which needs its end before its start
  program,       // a program file ("MZ"), which may carry an archive (programCarriesArchive)
};

// How many first bytes sniff needs for every signature but a disc image's, which lies 32 KiB
// in, after the system area.
inline constexpr std::size_t kSniffedBytes = 512;
inline constexpr std::size_t kDiscImageSniffed = 32774;
// How far into a program file the lister looks for an archive that it carries.
inline constexpr std::size_t kSelfExtractorScan = std::size_t{256} << 10;

// The verdict on the first bytes: kSniffedBytes of them or (after needsMore)
// kDiscImageSniffed, or fewer where they are `whole`, the member entire. The signatures are
// those that libarchive's formats and filters bid on, read loosely where libarchive's own test
// is finer, so that nothing that libarchive reads is called no archive.
Sniffed sniff(std::string_view firstBytes, bool whole);

// Whether the program file's first bytes (up to kSelfExtractorScan of them) hold the signature
// of a ZIP's local header or of a 7z archive: a self-extracting archive.
bool programCarriesArchive(std::string_view firstBytes);

}  // namespace morvantic::list
