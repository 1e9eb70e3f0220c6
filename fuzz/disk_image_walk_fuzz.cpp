// Lists arbitrary bytes as a disk image named on the command line, with the images inside it
// opened, and checks that what is written is a well-formed listing (see
// listing_checks.h) and that no warning carries a control byte of a name.
//
// Input: the image's bytes. Seeds are small FAT12, FAT16, ext2 and partitioned images.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "list/archive_fixtures.h"
#include "list/disk_image_sniffer.h"
#include "list/file_as_folder.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_output.h"
#include "list/process_settings.h"
#include "listing_checks.h"

namespace {

using namespace morvantic::list;

constexpr std::string_view kImageForm = "C:\\FUZZ.IMG";

// Warnings are lines of printable text: a name's raw bytes are escaped.
void checkWarnings(std::string_view text) {
  for (const char c : text) {
    const auto code = static_cast<unsigned char>(c);
    if ((code < 32 && c != '\n') || code == 127) listing_checks::fault("a control byte", text);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    return useUtf8CharacterType();
  }();
  if (!ready) std::abort();
  // A container is opened by its path, which a fuzzed input has none of.
  if (isContainer(sniffFirstBytes(
          std::string_view(reinterpret_cast<const char*>(data), std::min(size, kImageSniffBytes)))))
    return 0;
  const int image = memoryFile(std::string(reinterpret_cast<const char*>(data), size));
  const int out = memoryFile("");
  const int messages = memoryFile("");
  {
    ListingOutput output(out);
    HeadingRuns runs(output);
    ListMessages warnings(messages);
    ArchiveSettings settings;
    settings.openFound = true;
    settings.leastBudget = std::uint64_t{64} << 20;
    listFileAsFolder(image, "fuzz.img", kImageForm, MetAs::named, settings, runs, warnings);
    output.flush();
  }
  listing_checks::checkListing(contentsOf(out), kImageForm);
  checkWarnings(contentsOf(messages));
  ::close(image);
  ::close(out);
  ::close(messages);
  return 0;
}
