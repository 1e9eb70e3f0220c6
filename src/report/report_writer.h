#pragma once

#include <string_view>

#include "analysis/date_tallies.h"
#include "platform/files/output_sink.h"

namespace morvantic {

// Writes the report to the output the main sequence opened. It keeps no state of its own.
// Every piece of text goes to the channel as soon as it is formed, so a failure leaves the
// report ending exactly where the failing value would have stood.
class ReportWriter {
 public:
  explicit ReportWriter(OutputSink& report) : report_(report) {}

  void writeOpening(std::string_view reportTarget, std::string_view dateText,
                    std::string_view timeText);
  // The line's bytes as read, unchanged, then the line end. Inline: the scan copies every
  // line of another year.
  void copyOtherYearLine(std::string_view text) { report_.writeLine(text); }
  // Everything from the end of the copied lines to the end of the report. The grand totals
  // must have been computed.
  void writeTables(const DateTallies& tallies);

 private:
  void writeBlock(const DateTallies& tallies, std::int16_t firstYear, std::string_view heading,
                  std::string_view columnHeader);
  void line(std::string_view text);
  void emptyLines(int count);

  OutputSink& report_;
};

}  // namespace morvantic
