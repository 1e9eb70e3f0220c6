#pragma once

#include <cstdint>
#include <string>

namespace morvantic::chart {

// The two ends of a report as read from a descriptor: its first kHeadBytes and its last
// kTailBytes (all of it when it is shorter), and its whole size. Memory stays the same however
// many lines were copied into the report: a regular file is read at its two ends only, and any
// other input (a pipe) is read through once.
struct ReportEnds {
  static constexpr std::size_t kHeadBytes = 4096;
  static constexpr std::size_t kTailBytes = 65536;

  std::string head;
  std::string tail;
  std::uint64_t size = 0;
  int error = 0;  // the host's error number when reading failed
};

ReportEnds readReportEnds(int descriptor);

}  // namespace morvantic::chart
