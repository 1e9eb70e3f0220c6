#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

#include "list/archive_fixtures.h"
#include "list/archive_walk.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_output.h"
#include "list/process_settings.h"
#include "support/child_process.h"
#include "support/crlf_lines.h"

namespace morvantic::list {

// What listing one archive in process left.
struct WalkRun {
  ArchiveOutcome outcome = ArchiveOutcome::notArchive;
  std::string why;
  std::string listing;
  std::string messages;
};

inline ArchiveSettings openingNested(bool nested = true) {
  ArchiveSettings settings;
  settings.openFound = nested;
  return settings;
}

// The UTC time of the day and minute.
inline std::time_t utc(int year, int month, int day, int hour = 12, int minute = 0) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  return ::timegm(&time);
}

inline void appendField(std::string& out, const std::string& field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

inline std::string takeField(const std::string& in, std::size_t& at) {
  const std::size_t colon = in.find(':', at);
  const std::size_t length = std::stoul(in.substr(at, colon - at));
  at = colon + 1 + length;
  return in.substr(colon + 1, length);
}

// Lists the archive's bytes as the folder C:\D\A.ZIP (warnings name it /d/A.ZIP), in a child
// process under the time zone and the UTF-8 character type the lister sets for itself.
inline WalkRun listBytes(const std::string& bytes,
                         const ArchiveSettings& settings = openingNested(),
                         const char* timeZone = "UTC0") {
  const auto setup = [&] {
    ::setenv("TZ", timeZone, 1);
    ::tzset();
    return useUtf8CharacterType();
  };
  const auto body = [&] {
    const int archive = memoryFile(bytes);
    const int out = memoryFile("");
    const int err = memoryFile("");
    ArchiveResult result;
    {
      ListingOutput output(out);
      HeadingRuns runs(output);
      ListMessages messages(err);
      result = listArchive(archive, "/d/A.ZIP", "C:\\D\\A.ZIP", settings, runs, messages);
      output.flush();
    }
    std::string fields;
    appendField(fields, std::to_string(static_cast<int>(result.outcome)));
    appendField(fields, result.why);
    appendField(fields, contentsOf(out));
    appendField(fields, contentsOf(err));
    return fields;
  };
  const std::optional<std::string> fields = resultInChild(setup, body);
  WalkRun run;
  if (!fields || fields->rfind("child ended", 0) == 0) {
    run.why = fields ? *fields : "no UTF-8 character type";
    run.outcome = ArchiveOutcome::unreadable;
    return run;
  }
  std::size_t at = 0;
  run.outcome = static_cast<ArchiveOutcome>(std::stoi(takeField(*fields, at)));
  run.why = takeField(*fields, at);
  run.listing = takeField(*fields, at);
  run.messages = takeField(*fields, at);
  return run;
}

// The start of a row: its name and its size, right-aligned to column 22.
inline std::string rowStart(const std::string& name, std::size_t size) {
  const std::string digits = std::to_string(size);
  return name + std::string(12 - name.size(), ' ') + std::string(10 - digits.size(), ' ') + digits;
}

// The listing's headings and rows alone, in their order: blank lines and counts left out.
inline std::vector<std::string> headingsAndRows(const std::string& listing) {
  std::vector<std::string> kept;
  for (const std::string& line : crlfLinesOf(listing))
    if (!line.empty() && line.find(" file(s) ") == std::string::npos) kept.push_back(line);
  return kept;
}

// The text with each `part` left out.
inline std::string withoutPart(std::string text, const std::string& part) {
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at))
    text.erase(at, part.size());
  return text;
}

// A row's name column, for rowsBelow.
inline constexpr std::size_t kNameWidth = 12;

// The rows of the listing (their first `width` bytes) with the heading each stands under, the
// heading's start `prefix` cut off, so that listings of one archive in different places compare.
inline std::vector<std::string> rowsBelow(const std::string& listing, const std::string& prefix,
                                          std::size_t width = std::string::npos) {
  std::vector<std::string> rows;
  std::string heading;
  for (const std::string& line : headingsAndRows(listing)) {
    if (line.rfind("Directory of ", 0) == 0)
      heading = line.substr(std::string("Directory of ").size() + prefix.size());
    else
      rows.push_back(heading + " | " + line.substr(0, width));
  }
  return rows;
}

}  // namespace morvantic::list
