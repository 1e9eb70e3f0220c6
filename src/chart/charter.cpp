#include "chart/charter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "chart/csv_table.h"
#include "chart/report_input.h"
#include "chart/report_reading.h"
#include "chart/svg_chart.h"
#include "platform/core/descriptor.h"
#include "platform/core/escaped_name.h"
#include "platform/core/write_all.h"
#include "report/report_lines.h"

namespace morvantic::chart {

namespace {

int refuse(int messageDescriptor, const std::string& what) {
  // A message that cannot be written has nowhere else to go.
  (void)writeAll(messageDescriptor, std::string(kProgramName) + ": " + what + "\n");
  return kRefused;
}

std::string formOf(const ReportTables& tables, ChartForm form, TerminalStyle style,
                   TerminalSize size) {
  switch (form) {
    case ChartForm::kSvg:
      return drawSvgChart(tables);
    case ChartForm::kCsv:
      return writeCsv(tables);
    default:
      return drawTerminalChart(tables, style, size);
  }
}

ReportReading readingOf(const ReportEnds& ends) {
  if (ends.openingAgain) return {std::nullopt, std::string(kSecondReport)};
  return readReport(ends.head, ends.tail, ends.size);
}

// The report's tables from the descriptor, or why not; `error` is the host's error number when
// reading failed. Where a regular file's two ends are no report and its unread middle holds a
// Ctrl-Z, the data ends there and is read again.
ReportReading readFrom(int descriptor, int& error) {
  ReportEnds ends = readReportEnds(descriptor, std::string(kCreatorLine) + "\r\n");
  ReportReading reading = readingOf(ends);
  if (!reading.tables && ends.error == 0 && ends.middleUnread)
    if (std::optional<ReportEnds> shorter = readEndsBeforeCtrlZ(descriptor, ends)) {
      ends = std::move(*shorter);
      reading = readingOf(ends);
    }
  error = ends.error;
  return reading;
}

}  // namespace

int runChart(const ChartOptions& options, TerminalStyle style, TerminalSize size,
             int inputDescriptor, int outputDescriptor, int messageDescriptor) {
  // The report's name is written as the lister writes names, so that it cannot act on the
  // terminal that shows the message.
  const std::string name =
      options.report ? "'" + escapedName(*options.report) + "'" : "standard input";
  Descriptor report;
  if (options.report) {
    report = Descriptor(::open(options.report->c_str(), O_RDONLY | O_CLOEXEC));
    if (!report.isOpen())
      return refuse(messageDescriptor, "cannot open " + name + ": " + std::strerror(errno));
  }
  int readError = 0;
  const ReportReading reading =
      readFrom(options.report ? report.get() : inputDescriptor, readError);
  report.close();
  if (readError != 0)
    return refuse(messageDescriptor, "cannot read " + name + ": " + std::strerror(readError));
  if (!reading.tables) return refuse(messageDescriptor, name + " " + reading.refusal);
  if (const int error =
          writeAll(outputDescriptor, formOf(*reading.tables, options.form, style, size));
      error != 0)
    return refuse(messageDescriptor,
                  std::string("cannot write to standard output: ") + std::strerror(error));
  return kCharted;
}

}  // namespace morvantic::chart
