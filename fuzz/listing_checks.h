#pragma once

// The checks that the fuzz targets of the lister's walks make of a listing: every line ends with
// CR LF; headings name folders below the listed file and read as no file; every row is 39
// bytes with a name of printable bytes, reads back to the analysis as a file of a real month
// with its size below the row limit; each run's count gives exactly its rows and their bytes.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "analysis/line_fields.h"
#include "list/listing_lines.h"
#include "platform/core/failure.h"

namespace listing_checks {

using namespace morvantic::list;

constexpr std::size_t kRowLength = 39;

[[noreturn]] inline void fault(const char* what, std::string_view line) {
  std::fprintf(stderr, "%s: [%.*s]\n", what, static_cast<int>(line.size()), line.data());
  std::abort();
}

// The run being checked: its rows and bytes so far.
struct Run {
  bool open = false;
  std::uint64_t files = 0;
  std::uint64_t bytes = 0;
};

inline void checkRow(std::string_view line, Run& run) {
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

// Aborts, naming the fault, where the listing is not well formed; its headings must hold
// `form`.
inline void checkListing(std::string_view listing, std::string_view form) {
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
      if (line.find(form) == std::string_view::npos) fault("a heading elsewhere", line);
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

}  // namespace listing_checks
