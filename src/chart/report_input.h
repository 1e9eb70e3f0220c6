#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace morvantic::chart {

// The two ends of a report as read from a descriptor: its first kHeadBytes and its last
// kTailBytes (all of it when it is shorter), and its whole size. Memory stays the same however
// many lines were copied into the report: a regular file is read at its two ends only, and any
// other input (a pipe) is read through once. The data ends at the first Ctrl-Z (26), as the
// program's own reading of text ends there (in a regular file, the first one in the ends read).
// Reading stops as soon as the text departs from `opening`, the line a report begins with, so
// an input that is not a report is not read to its end.
struct ReportEnds {
  static constexpr std::size_t kHeadBytes = 4096;
  static constexpr std::size_t kTailBytes = 65536;

  std::string head;
  std::string tail;
  std::uint64_t size = 0;
  int error = 0;              // the host's error number when reading failed
  bool openingAgain = false;  // `opening` stands again at the start of a later line of a stream
  bool middleUnread = false;  // a regular file with bytes between its two ends, none of them read
};

ReportEnds readReportEnds(int descriptor, std::string_view opening);

// For the ends of a regular file whose middle was not read: the ends of its data up to the
// first Ctrl-Z of the middle, when there is one (the head stays); nothing when there is none
// or reading failed. The middle is read through once, a block at a time.
std::optional<ReportEnds> readEndsBeforeCtrlZ(int descriptor, const ReportEnds& ends);

}  // namespace morvantic::chart
