#pragma once

#include <dirent.h>

#include <string>
#include <vector>

#include "support/listing_line.h"
#include "support/run_program.h"

namespace morvantic {

// The rows the error trap writes for a code without a message of its own.
inline std::vector<std::string> generalMessage(int code) {
  return {"Error - Unspecified error encountered", " ",
          "Error code =  " + std::to_string(code) + " ", "Program execution halting."};
}

// Rows as one text, to pass back from a child process.
inline std::string joined(const std::vector<std::string>& rows) {
  std::string text;
  for (const auto& row : rows) text += row + "|";
  return text;
}

// The screen's rows from the given row on, the first of them from the given column, each as
// long as the expected row: the trap overwrites without clearing the rest of a row.
inline std::vector<std::string> rowsAt(const Screen& screen, int row, int column,
                                       const std::vector<std::string>& expected) {
  std::vector<std::string> rows;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const int from = i == 0 ? column : 1;
    rows.push_back(rowText(screen, row + static_cast<int>(i))
                       .substr(static_cast<std::size_t>(from - 1), expected[i].size()));
  }
  return rows;
}

// The descriptors the process holds open, to see that a run leaves none behind.
inline int openDescriptors() {
  int count = 0;
  if (DIR* folder = ::opendir("/proc/self/fd")) {
    while (::readdir(folder)) ++count;
    ::closedir(folder);
  }
  return count;
}

}  // namespace morvantic
