#include "report/report_writer.h"

#include <string>

namespace morvantic {

// Stand-in until the report lands: the opening lines and the copied lines only.
void ReportWriter::writeOpening(std::string_view reportTarget, std::string_view dateText,
                                std::string_view timeText) {
  files_.writeLine(channel_, "Analysis Created By: Morvantic");
  files_.writeLine(channel_, "Analysis of " + std::string(reportTarget) + "   -  " + std::string(dateText) +
                                 " " + std::string(timeText));
  files_.writeLine(channel_, "Files dated other than 1990 through 1993:");
  files_.writeLine(channel_, "");
}

void ReportWriter::copyOtherYearLine(std::string_view line) { files_.writeLine(channel_, line); }

void ReportWriter::writeTables(const DateTallies&) {}

}  // namespace morvantic
