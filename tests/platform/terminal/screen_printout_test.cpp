#include "platform/terminal/screen_printout.h"

#include <gtest/gtest.h>

#include <string>

namespace morvantic {
namespace {

// Every cell of the rows is written in its colours, the black blanks too, so that a terminal
// of other colours shows the rows as the program did.
TEST(ScreenPrintout, WritesEveryCellOfTheRowsUpToTheLastThatShowsAnything) {
  Screen screen;
  screen.at(1, 1) = Cell{'A', 15, 0, false};
  screen.at(1, 2) = Cell{0xCD, 8, 0, false};
  screen.at(3, 5) = Cell{' ', 7, 1, false};   // a blue blank shows
  screen.at(5, 1) = Cell{' ', 10, 0, false};  // a black blank does not
  const std::string blanks(80, ' ');
  EXPECT_EQ(screenPrintout(screen, {true, true}),
            "\x1b[0m\x1b[H"
            "\x1b[0;97;40mA\x1b[0;90;40m\xe2\x95\x90\x1b[0;37;40m" +
                blanks.substr(2) + "\x1b[0m\r\n" + "\x1b[0;37;40m" + blanks + "\x1b[0m\r\n" +
                "\x1b[0;37;40m    \x1b[0;37;44m \x1b[0;37;40m" + blanks.substr(5) + "\x1b[0m\r\n");
  const std::string ascii = "\x1b[0m\x1b[H\x1b[0;37;1;40mA\x1b[0;30;1;40m=\x1b[0;37;40m ";
  EXPECT_EQ(screenPrintout(screen, {false, false}).substr(0, ascii.size()), ascii);
  EXPECT_EQ(screenPrintout(Screen{}, {true, true}), "\x1b[0m\x1b[H");
  // A terminal narrower than the screen gets its own width, not rows that wrap.
  const std::string narrow =
      "\x1b[0m\x1b[H\x1b[0;97;40mA\x1b[0;90;40m\xe2\x95\x90\x1b[0;37;40m \x1b[0m\r\n";
  EXPECT_EQ(screenPrintout(screen, {true, true, 3}).substr(0, narrow.size()), narrow);
}

TEST(ScreenPrintout, ScrollsTheShellsRowsOffTheTopFromTheLastRow) {
  EXPECT_EQ(scrollIntoHistory(3, 25), "\x1b[0m\x1b[25;1H\n\n\n");
  EXPECT_EQ(scrollIntoHistory(0, 25), "");
}

}  // namespace
}  // namespace morvantic
