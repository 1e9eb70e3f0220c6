#include "platform/terminal/screen_printout.h"

#include <gtest/gtest.h>

namespace morvantic {
namespace {

TEST(ScreenPrintout, WritesRowsUpToTheLastThatShowsAnything) {
  Screen screen;
  screen.at(1, 1) = Cell{'A', 15, 0, false};
  screen.at(1, 2) = Cell{0xCD, 8, 0, false};
  screen.at(3, 5) = Cell{' ', 7, 1, false};   // a blue blank shows
  screen.at(5, 1) = Cell{' ', 10, 0, false};  // a black blank does not
  EXPECT_EQ(screenPrintout(screen, {true, true}),
            "\x1b[0m\x1b[H\x1b[2J"
            "\x1b[0;97;40mA\x1b[0;90;40m\xe2\x95\x90\x1b[0m\r\n"
            "\x1b[0m\r\n"
            "\x1b[0;37;40m    \x1b[0;37;44m \x1b[0m\r\n");
  EXPECT_EQ(screenPrintout(screen, {false, false}).substr(0, 43),
            "\x1b[0m\x1b[H\x1b[2J\x1b[0;37;1;40mA\x1b[0;30;1;40m=\x1b[0m\r\n");
  EXPECT_EQ(screenPrintout(Screen{}, {true, true}), "\x1b[0m\x1b[H\x1b[2J");
}

}  // namespace
}  // namespace morvantic
