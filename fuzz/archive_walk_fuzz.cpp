// Lists arbitrary bytes as an archive on disk, with archives inside it opened, and checks that
// what is written is a well-formed listing: every line ends with CR LF; headings name folders
// below the archive and read as no file; every row is 39 bytes with a name of printable bytes,
// reads back to the analysis as a file of a real month with its size below the row limit, in a
// year it would not misplace; each run's count gives exactly its rows and their bytes.
//
// Input: the archive's bytes.

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <string_view>

#include "analysis/line_fields.h"
#include "list/archive_fixtures.h"
#include "list/archive_walk.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_lines.h"
#include "list/listing_output.h"
#include "list/process_settings.h"
#include "listing_checks.h"
#include "platform/core/failure.h"

namespace {

using namespace morvantic::list;

constexpr std::string_view kArchiveForm = "C:\\FUZZ.ZIP";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    ::setenv("TZ", "UTC0", 1);
    ::tzset();
    return useUtf8CharacterType();
  }();
  static const int messages = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (!ready || messages < 0) std::abort();
  const int archive = memoryFile(std::string(reinterpret_cast<const char*>(data), size));
  const int out = memoryFile("");
  {
    ListingOutput output(out);
    HeadingRuns runs(output);
    ListMessages warnings(messages);
    ArchiveSettings settings;
    settings.openFound = true;
    settings.leastBudget = std::uint64_t{64} << 20;
    listArchive(archive, "fuzz", kArchiveForm, settings, runs, warnings);
    output.flush();
  }
  listing_checks::checkListing(contentsOf(out), kArchiveForm);
  ::close(archive);
  ::close(out);
  return 0;
}
