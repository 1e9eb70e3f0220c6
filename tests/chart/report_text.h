#pragma once

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/date_tallies.h"
#include "platform/files/output_sink.h"
#include "report/report_writer.h"

namespace morvantic::chart {

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string testReport(const std::string& name) {
  return fileText(std::string(MORVANTIC_TEST_DATA) + "/" + name);
}

// A sink that keeps what the report writer writes.
class TextSink : public OutputSink {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  void close() override {}
  void closeQuietly() noexcept override {}
  std::string text;
};

// Puts the figures into a month of a year 90 to 93 and its year's totals.
inline void setMonth(DateTallies& tallies, std::int16_t year, int month, float files,
                     float kilobytes) {
  YearTally& tally = tallies.year(year);
  tally.monthCount[static_cast<std::size_t>(month - 1)] = files;
  tally.monthK[static_cast<std::size_t>(month - 1)] = kilobytes;
  tally.yearCount += files;
  tally.yearK += kilobytes;
}

// The report the real writer makes of the tallies (grand totals computed here), with the
// copied lines given.
inline std::string reportOf(DateTallies tallies, const std::vector<std::string>& copied = {}) {
  tallies.computeTotals();
  TextSink sink;
  ReportWriter writer(sink);
  writer.writeOpening("REPORT.TXT", "01-15-1994", "13:45:07");
  for (const std::string& line : copied) writer.copyOtherYearLine(line);
  writer.writeTables(tallies);
  return sink.text;
}

}  // namespace morvantic::chart
