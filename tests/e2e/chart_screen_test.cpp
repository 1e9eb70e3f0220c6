// The terminal chart in a real terminal of each size: nothing scrolls away and nothing wraps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_harness.h"
#include "e2e/tmux_session.h"
#include "support/temp_folder.h"

namespace morvantic::e2e {
namespace {

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

TEST(EndToEndChart, FitsTheTerminalItIsShownIn) {
  const std::string sample = std::string(MORVANTIC_EXAMPLES) + "/SAMPLE.RPT";
  struct Size {
    int columns, rows;
  };
  const Size sizes[] = {{80, 24}, {60, 20}, {132, 43}};
  TempFolder scratch;
  for (const auto& size : sizes) {
    const std::string what = std::to_string(size.columns) + " x " + std::to_string(size.rows);
    // The same chart drawn off a terminal for the size given by hand, in ASCII.
    const chart::ChartRun byHand = chart::runChartBinary(
        {"--height", std::to_string(size.rows), "--width", std::to_string(size.columns), sample},
        scratch.path());
    ASSERT_EQ(byHand.status, 0) << byHand.err;
    const std::vector<std::string> lines = chart::linesOf(byHand.out);
    ASSERT_LE(lines.size(), static_cast<std::size_t>(size.rows - 1)) << what;

    SessionOptions options;
    options.columns = size.columns;
    options.rows = size.rows;
    options.lang = "C";
    options.program = MORVANTIC_CHART_BINARY;
    options.redirection = "'" + sample + "'";
    TmuxSession session(options);
    ASSERT_EQ(session.waitForExit(), 0) << what;
    const PaneScreen screen = session.capture();
    // Line for line on the screen's rows, the prompt after them, and nothing above the screen.
    for (std::size_t i = 0; i < lines.size(); ++i)
      EXPECT_EQ(trimmed(screen.rowText(static_cast<int>(i) + 1)), lines[i]) << what << "\n"
                                                                            << screen.dump();
    EXPECT_EQ(trimmed(screen.rowText(static_cast<int>(lines.size()) + 1)), "$") << what;
    // With no history tmux gives the screen's first line for it.
    const std::vector<std::string> history = chart::linesOf(session.history());
    EXPECT_LE(history.size(), 1u) << what << ": scrolled away:\n" << session.history();
    if (history.size() == 1) {
      EXPECT_EQ(trimmed(history[0]), lines[0]) << what;
    }
  }
}

}  // namespace
}  // namespace morvantic::e2e
