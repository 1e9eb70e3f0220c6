#include "flow/main_sequence.h"

#include <new>
#include <string>

#include "analysis/date_tallies.h"
#include "analysis/listing_scan.h"
#include "flow/error_trap.h"
#include "flow/form_table.h"
#include "flow/run_request.h"
#include "flow/title_screen.h"
#include "form/entry_form.h"
#include "platform/console/palette.h"
#include "platform/core/failure.h"
#include "platform/core/interrupt.h"
#include "report/report_writer.h"

namespace morvantic {

namespace {

struct Run {
  Console& console;
  Files& files;
  std::string phaseMarker;
  RunRequest request;
  DateTallies tallies;
};

RunRequest takeAnswers(EntryForm& form) {
  RunRequest request{form.field(1).value, form.field(2).value, form.field(3).value};
  for (int number = 1; number <= 3; ++number) form.field(number).value.clear();
  return request;
}

void runAnalysis(Run& run) {
  Console& console = run.console;
  Files& files = run.files;
  console.placeCursor(5, 1);
  console.setColours(colour::kLightCyan);
  run.phaseMarker = "1";
  // The listing is opened first, so a listing that cannot be opened leaves no report.
  files.openForReading(run.request.listingPath, kListingChannel);
  files.openForWriting(run.request.reportTarget, kReportChannel);
  ReportWriter writer(files.writer(kReportChannel));
  writer.writeOpening(run.request.reportTarget, console.dateText(), console.timeText());

  console.setColours(colour::kCyan);
  console.placeCursor(8, 3, 0);
  console.writeText("Working..", true);
  scanListing(files.reader(kListingChannel), console, run.request.excludeGifAnswer, run.tallies,
              [&writer](std::string_view line) { writer.copyOtherYearLine(line); });

  console.placeCursor(8, 3);
  console.writeText("Printing Report.....", true);
  run.tallies.computeTotals();
  writer.writeTables(run.tallies);
  files.closeAll();

  console.placeCursor(8, 1);
  console.writeText(std::string(79, ' '), true);
  console.placeCursor(8, 3);
  console.writeText("Finished....", true);
}

// Closes whatever is still open, writing out what was buffered, and shows the last frame.
// It never raises: once the error trap has run, a failing close is ignored.
void endProgram(Run& run) noexcept {
  run.files.closeAllQuietly();
  try {
    run.console.present();
  } catch (...) {
  }
}

}  // namespace

int runMainSequence(Console& console, Files& files) {
  Run run{console, files, {}, {}, {}};
  EntryForm form = makeEntryForm();
  int status = 0;
  try {
    console.clearScreen();
    showTitle(console);
    form.run(console);
    run.request = takeAnswers(form);
    if (!run.request.listingPath.empty()) runAnalysis(run);
  } catch (const Failure& failure) {
    errorTrap(console, failure.code(), run.phaseMarker, run.request.listingPath);
  } catch (const std::bad_alloc&) {
    // Memory is a failure like any other: without the trap the buffered report would be lost
    // and the run would end with no message.
    errorTrap(console, FailureCode::OutOfMemory, run.phaseMarker, run.request.listingPath);
  } catch (const Interrupted& interrupted) {
    status = 128 + interrupted.signal;
  }
  endProgram(run);
  return status;
}

}  // namespace morvantic
