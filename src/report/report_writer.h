#pragma once

#include <string_view>

#include "analysis/date_tallies.h"
#include "platform/files.h"

namespace morvantic {

// Writes the report to the channel the main sequence opened. It keeps no state of its own.
class ReportWriter {
 public:
  ReportWriter(Files& files, int channel) : files_(files), channel_(channel) {}

  void writeOpening(std::string_view reportTarget, std::string_view dateText, std::string_view timeText);
  void copyOtherYearLine(std::string_view line);
  void writeTables(const DateTallies& tallies);

 private:
  Files& files_;
  int channel_;
};

}  // namespace morvantic
