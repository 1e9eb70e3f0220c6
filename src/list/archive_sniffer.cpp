#include "list/archive_sniffer.h"

#include <string_view>

namespace morvantic::list {

namespace {

constexpr std::string_view kSevenZipSignature("7z\xBC\xAF\x27\x1C", 6);
constexpr std::string_view kZipLocalHeader("PK\x03\x04", 4);

}  // namespace

Sniffed sniff(std::string_view firstBytes) {
  if (firstBytes.substr(0, kSevenZipSignature.size()) == kSevenZipSignature)
    return Sniffed::sevenZip;
  if (firstBytes.substr(0, 2) == "MZ") return Sniffed::program;
  return Sniffed::maybeArchive;
}

bool programCarriesArchive(std::string_view firstBytes) {
  const std::string_view scanned = firstBytes.substr(0, kSelfExtractorScan);
  return scanned.find(kZipLocalHeader) != std::string_view::npos ||
         scanned.find(kSevenZipSignature) != std::string_view::npos;
}

}  // namespace morvantic::list
