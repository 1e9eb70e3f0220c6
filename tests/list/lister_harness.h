#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "support/crlf_lines.h"
#include "support/program_binary.h"

namespace morvantic::list {

using ListerRun = BinaryRun;

// Runs morvantic-list so, as runProgramBinary does.
inline ListerRun runListerBinary(const std::vector<std::string>& arguments,
                                 const std::string& scratch, bool asOrdinaryUser = false,
                                 std::string outPath = {}) {
  return runProgramBinary(MORVANTIC_LIST_BINARY, arguments, scratch, asOrdinaryUser,
                          std::move(outPath));
}

// The local time of noon on the day, as the host's clock counts it.
inline std::time_t localNoon(int year, int month, int day) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = 12;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

inline void setModificationTime(const std::string& path, std::time_t when) {
  const std::array<timespec, 2> times = {timespec{when, 0}, timespec{when, 0}};
  if (::utimensat(AT_FDCWD, path.c_str(), times.data(), AT_SYMLINK_NOFOLLOW) != 0) std::abort();
}

// A file of the size (sparse, so that large ones take no disk) with the modification time.
inline void makeFile(const std::string& path, std::int64_t size, std::time_t when) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (descriptor < 0 || ::ftruncate(descriptor, size) != 0) std::abort();
  ::close(descriptor);
  setModificationTime(path, when);
}

// Files and K of one month.
struct MonthFigures {
  long files = 0;
  long kilobytes = 0;
  bool operator==(const MonthFigures&) const = default;
};
inline std::ostream& operator<<(std::ostream& out, const MonthFigures& figures) {
  return out << figures.files << " files, " << figures.kilobytes << " K";
}

// What a report says, read back from its text.
struct ReportFigures {
  std::map<std::pair<int, int>, MonthFigures> months;  // (year, month) for 1990-1993
  std::vector<std::string> otherYearLines;
  MonthFigures grandTotal;
};

// A figure as the report writes it, with or without thousands separators.
inline long figureOf(const std::string& text) {
  std::string digits;
  for (const char c : text)
    if (c != ',') digits += c;
  return digits.empty() ? -1 : std::stol(digits);
}

// The blank-separated words of a line.
inline std::vector<std::string> wordsOf(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Reads the two tables, the copied lines and the grand total line of a report. A report of
// another shape gives what could be read; the comparison with the expected figures fails.
inline ReportFigures readReport(const std::string& report) {
  ReportFigures figures;
  const std::vector<std::string> lines = crlfLinesOf(report);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == "Files dated other than 1990 through 1993:")
      for (std::size_t j = i + 2; j < lines.size() && !lines[j].empty(); ++j)
        figures.otherYearLines.push_back(lines[j]);
    for (const int firstYear : {1990, 1992}) {
      if (lines[i] != "File stats for " + std::to_string(firstYear) + " and " +
                          std::to_string(firstYear + 1) + ":")
        continue;
      // The heading, a blank line, the column names, the rule, a blank line, then the months:
      // month, files, share, K, share, for each of the two years.
      for (int month = 1; month <= 12 && i + 4 + month < lines.size(); ++month) {
        const std::vector<std::string> words = wordsOf(lines[i + 4 + month]);
        if (words.size() != 10 || figureOf(words[0]) != month || figureOf(words[5]) != month)
          continue;
        figures.months[{firstYear, month}] = {figureOf(words[1]), figureOf(words[3])};
        figures.months[{firstYear + 1, month}] = {figureOf(words[6]), figureOf(words[8])};
      }
    }
    // "----  Total Files:  N    Total Approx 'K' Bytes:  K  ----"
    const std::vector<std::string> words = wordsOf(lines[i]);
    if (words.size() == 10 && words[1] == "Total" && words[2] == "Files:")
      figures.grandTotal = {figureOf(words[3]), figureOf(words[8])};
  }
  return figures;
}

}  // namespace morvantic::list
