#include <gtest/gtest.h>

#include <thread>

#include "e2e/run_steps.h"
#include "e2e/terminal_window.h"

namespace morvantic::e2e {
namespace {

using Cell = std::vector<std::uint32_t>;

// A steady cursor looks the same in every screenshot; a blinking one is caught in its dark
// phase by one of them.
constexpr int kLooks = 6;
constexpr auto kBetweenLooks = 150ms;

class EndToEndTerminalWindows : public ::testing::TestWithParam<WindowEmulator> {};

// The row whose third cell holds the cursor as the test first saw it, after "$ ", or 0. The
// rows below the prompt are blank in the terminal's colours; rows of the program's last screen
// above it may hold cells that look like a block cursor.
int promptRow(const TerminalWindow& window, const Image& image, const Cell& cursor) {
  for (int row = 25; row >= 1; --row)
    if (window.cell(image, row, 3) == cursor) return row;
  return 0;
}

// A user's session in each emulator, as it starts: the cursor at the shell's prompt as the
// terminal has it; the first character typed drawn as the next one is (st took a question for
// an underline); Del deleting, and Ins switching insert mode and the cursor's shape (st sends
// its own sequences for them); Esc and 0 in one burst ending the form; and after the run, the
// cursor back at the prompt as it was (urxvt's blinked), with nothing the terminal answered typed
// there.
TEST_P(EndToEndTerminalWindows, InsertModeFirstCharacterAndTheCursorAsItWas) {
  TerminalWindow window({.emulator = GetParam(), .emulatorOptions = {}, .startWhenTold = true});
  if (!window.unavailable().empty()) GTEST_SKIP() << window.unavailable();
  copyTestData("small_listing.lst", window.folder(), "SSMALL.LST");

  // The shell's prompt, with the cursor after it, drawn alike twice: an emulator draws it
  // hollow until its window has the focus.
  Cell cursor;
  std::optional<Image> image = window.waitForScreen([&](const Image& shown) {
    const Cell now = window.cell(shown, 1, 3);
    const bool settled = now == cursor && now != window.cell(shown, 1, 4);
    cursor = now;
    if (!settled) std::this_thread::sleep_for(kBetweenLooks);
    return settled;
  });
  ASSERT_TRUE(image) << "no cursor at the prompt";
  for (int look = 0; look < kLooks; ++look, std::this_thread::sleep_for(kBetweenLooks))
    ASSERT_EQ(window.cell(*window.screenshot(), 1, 3), cursor) << "the cursor blinks at first";

  window.startProgram();
  // The help line's bar is up: the form waits for keys.
  ASSERT_TRUE(window.waitForScreen([&](const Image& shown) {
    return window.cellBackground(shown, 20, 2) != window.cellBackground(shown, 24, 1);
  })) << "no form";
  window.type("SSMALL.LTX");
  // Field 1 starts in column 28; the text is drawn up to its tenth character, and the cursor
  // has moved on past it.
  image = window.waitForScreen([&](const Image& shown) {
    return window.cell(shown, 5, 37) != window.cell(shown, 5, 40) &&
           window.cell(shown, 5, 39) == window.cell(shown, 5, 40);
  });
  ASSERT_TRUE(image) << "the typed text is not shown";
  EXPECT_EQ(window.cell(*image, 5, 28), window.cell(*image, 5, 29))
      << "the first character typed is drawn otherwise than the second";

  // Del takes the X away (st sends its own sequence for it too); back onto the T, in
  // overwrite mode (the underline), then Ins: the cursor changes shape.
  window.press("Left");
  window.press("Delete");
  window.press("Left");
  image = window.waitForScreen(
      [&](const Image& shown) { return window.cell(shown, 5, 37) == window.cell(shown, 5, 40); });
  ASSERT_TRUE(image) << "Del deleted nothing";
  const Cell overwriting = window.cell(*image, 5, 36);
  window.press("Insert");
  ASSERT_TRUE(window.waitForScreen([&](const Image& shown) {
    return window.cell(shown, 5, 36) != overwriting;
  })) << "Ins changed nothing";
  window.type("S");  // inserted: SSMALL.LST
  window.press("Tab");
  window.type("REPORT.TXT");
  window.press("Tab");
  window.type("Y");
  window.press("Escape 0");
  ASSERT_EQ(window.waitForExit(), 0);
  EXPECT_EQ(withoutDate(readBytes(window.folder() / "REPORT.TXT"), "REPORT.TXT"),
            testData("small_listing_gif.expected"));

  // The cursor at the new prompt, as it was, and nothing after it.
  image = window.waitForScreen(
      [&](const Image& shown) { return promptRow(window, shown, cursor) != 0; });
  ASSERT_TRUE(image) << "the cursor at the prompt is not as it was";
  const int row = promptRow(window, *image, cursor);
  for (int look = 0; look < kLooks; ++look, std::this_thread::sleep_for(kBetweenLooks)) {
    const std::optional<Image> now = window.screenshot();
    ASSERT_TRUE(now);
    EXPECT_EQ(window.cell(*now, row, 3), cursor)
        << "the cursor at the prompt blinks, look " << look;
    for (int column = 4; column <= 80; ++column)
      EXPECT_EQ(window.cell(*now, row, column), window.cell(*now, row, 80))
          << "something typed at the prompt, column " << column;
  }
}

INSTANTIATE_TEST_SUITE_P(Emulators, EndToEndTerminalWindows,
                         ::testing::Values(WindowEmulator::Xterm, WindowEmulator::St,
                                           WindowEmulator::Urxvt),
                         [](const ::testing::TestParamInfo<WindowEmulator>& emulator) {
                           switch (emulator.param) {
                             case WindowEmulator::St:
                               return "st";
                             case WindowEmulator::Urxvt:
                               return "urxvt";
                             case WindowEmulator::Xterm:
                               break;
                           }
                           return "xterm";
                         });

}  // namespace
}  // namespace morvantic::e2e
