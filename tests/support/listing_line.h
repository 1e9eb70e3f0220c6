#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace morvantic {

// A listing line in the fixed columns: the name in 1-14, the size field in 15-23, the month in
// 24-25, "-01-" in 26-29 and the year in 30-31, then the time. The fields are the text that
// stands in them, so that a test can put anything there.
inline std::string listingLine(std::string_view name, std::string_view size, std::string_view month,
                               std::string_view year) {
  std::string line(name);
  line.resize(14, ' ');
  line.append(size).append(month).append("-01-").append(year).append("  10:27a");
  return line;
}

// The same line as listings write the numbers: the size right-aligned up to column 22, the
// month and the year in two digits.
inline std::string listingLine(std::string_view name, long size, int month, int year) {
  char fields[3][24];
  std::snprintf(fields[0], sizeof fields[0], "%8ld ", size);
  std::snprintf(fields[1], sizeof fields[1], "%02d", month);
  std::snprintf(fields[2], sizeof fields[2], "%02d", year);
  return listingLine(name, fields[0], fields[1], fields[2]);
}

}  // namespace morvantic
