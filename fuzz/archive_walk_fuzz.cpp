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
#include "platform/core/failure.h"

namespace {

using namespace morvantic::list;

constexpr std::string_view kArchiveForm = "C:\\FUZZ.ZIP";
constexpr std::size_t kRowLength = 39;

[[noreturn]] void fault(const char* what, std::string_view line) {
  std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(line.size()), line.data());
  std::abort();
}

// The run being checked: its rows and bytes so far.
struct Run {
  bool open = false;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

void checkRow(std::string_view line, Run& run) {
  if (!run.open) fault("a row outside a run", line);
  if (line.size() != kRowLength) fault("a row of another length", line);
  for (std::size_t i = 0; i < 12; ++i)
    if (static_cast<unsigned char>(line[i]) < 32 || line[i] == 127) fault("a control byte", line);
  morvantic::LineFields fields;
  try {
    fields = morvantic::decodeLineFields(line);
  } catch (const morvantic::Failure&) {
    fault("a row the analysis fails on", line);
  }
  if (fields.month < 1 || fields.month > 12) fault("a row without a real month", line);
  if (fields.size < 0 || fields.size >= kFirstSizeTooLarge) fault("a size out of range", line);
  ++run.files;
  run.bytes += static_cast<std::uint64_t>(fields.size);
}

void checkListing(std::string_view listing) {
  Run run;
  bool afterHeading = false;
  for (std::size_t start = 0; start < listing.size();) {
    const std::size_t end = listing.find("\r\n", start);
    if (end == std::string_view::npos) fault("a line without CR LF", listing.substr(start));
    const std::string_view line = listing.substr(start, end - start);
    start = end + 2;
    if (line.find('\n') != std::string_view::npos) fault("a bare line feed", line);
    if (line.rfind("Directory of ", 0) == 0) {
      if (run.open) fault("a heading inside a run", line);
      if (line.find(kArchiveForm) == std::string_view::npos) fault("a heading elsewhere", line);
      if (!readsAsNoFile(line)) fault("a heading read as a file", line);
      run = {true, 0, 0};
      afterHeading = true;
    } else if (line.empty()) {
      afterHeading = false;
    } else if (line.find(" file(s) ") != std::string_view::npos) {
      if (!run.open) fault("a count outside a run", line);
      const std::string count = countLine(run.files, run.bytes);
      if (line != std::string_view(count).substr(0, count.size() - 2))
        fault("a count that is not its run's", line);
      run.open = false;
    } else {
      if (afterHeading) fault("a row right after its heading", line);
      checkRow(line, run);
    }
  }
  if (run.open) fault("a run without its count", listing.substr(listing.size() - 2));
}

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
  checkListing(contentsOf(out));
  ::close(archive);
  ::close(out);
  return 0;
}
