#include <gtest/gtest.h>

#include <chrono>

#include "e2e/run_steps.h"
#include "e2e/terminal_window.h"

namespace morvantic::e2e {
namespace {

constexpr std::uint32_t kBlack = 0x000000;
constexpr std::uint32_t kWhite = 0xFFFFFF;

// Whether the picture shows the last screen as the program leaves it: its rows black but the
// bar of field 3, and the terminal's white below the shell's prompt.
bool showsTheLastScreen(const TerminalWindow& window, const Image& image) {
  for (int row = 1; row <= 10; ++row)
    for (int column = 1; column <= 80; ++column)
      if ((window.cellBackground(image, row, column) == kBlack) == (row == 7 && column == 43))
        return false;
  for (int column = 1; column <= 80; ++column)
    if (window.cellBackground(image, 12, column) != kWhite) return false;
  return true;
}

// A user's xterm in black on white with modifyOtherKeys: 2: capitals type, Ctrl-Enter,
// Shift-Enter and Ctrl-Tab do nothing, Alt-0 ends the form, and the last screen stays black
// in its rows after the end, as it was while the program ran.
TEST(EndToEndXterm, TypesCapitalsEndsWithAlt0AndKeepsTheLastScreenInItsColours) {
  TerminalWindow window(
      {.emulatorOptions = {"-bg", "white", "-fg", "black", "-xrm", "XTerm*modifyOtherKeys: 2"}});
  if (!window.unavailable().empty()) GTEST_SKIP() << window.unavailable();
  copyTestData("small_listing.lst", window.folder(), "SMALL.LST");
  // The keys come once the program has asked xterm for them.
  ASSERT_TRUE(window.waitForOutput("\x1b[?1036h")) << "the program set no keyboard mode";
  window.type("SMALL.LST");
  for (const char* nothing : {"ctrl+Return", "shift+Return", "ctrl+Tab"}) window.press(nothing);
  window.press("Tab");
  window.type("REPORT.TXT");
  window.press("Tab");
  window.type("Y");
  window.press("alt+0");
  ASSERT_EQ(window.waitForExit(), 0);
  EXPECT_EQ(withoutDate(readBytes(window.folder() / "REPORT.TXT"), "REPORT.TXT"),
            testData("small_listing_gif.expected"));
  // The last screen, written again after the end, holds what was typed.
  ASSERT_TRUE(window.waitForOutput("File Listing to Analyze: \x1b[0;32;40mSMALL.LST"));
  ASSERT_TRUE(window.waitForOutput("$ "));

  // xterm paints what it has logged a little later: the picture is taken again until it shows
  // the last screen (or the deadline passes, and the checks below say what it shows).
  std::optional<Image> image;
  const auto until = std::chrono::steady_clock::now() + 10s;
  do {
    image = window.screenshot();
    ASSERT_TRUE(image) << "xwd gave no picture of 32 bits a pixel";
    ASSERT_EQ(image->width % 80, 0) << image->width;
    ASSERT_EQ(image->height % 25, 0) << image->height;
  } while (!showsTheLastScreen(window, *image) && std::chrono::steady_clock::now() < until);
  int terminalColoured = 0;
  for (int row = 1; row <= 10; ++row)
    for (int column = 1; column <= 80; ++column) {
      const std::uint32_t shown = window.cellBackground(*image, row, column);
      // Field 3 keeps the bar's white (the terminal's colour 7) at the end.
      if (row == 7 && column == 43) {
        EXPECT_NE(shown, kBlack);
      } else if (shown != kBlack) {
        ++terminalColoured;
        ADD_FAILURE() << "cell " << row << "," << column << " shows " << std::hex << shown;
      }
    }
  EXPECT_EQ(terminalColoured, 0) << "cells of the last screen in the terminal's own colours";
  for (int column = 1; column <= 80; ++column)
    EXPECT_EQ(window.cellBackground(*image, 12, column), kWhite)
        << "below the prompt, column " << column;
}

}  // namespace
}  // namespace morvantic::e2e
