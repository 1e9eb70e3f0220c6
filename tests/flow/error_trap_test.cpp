/*
 * Checks the text, place and colour of the messages that the error trap writes for a given error
 * code. The trap gets a console, the code, a phase string and the listing's name; code and phase
 * together choose the form of the message, and the cursor position decides where it starts. The
 * tests therefore place the cursor first and then read the screen rows back.
 */
#include "flow/error_trap.h"

#include <gtest/gtest.h>

#include "support/test_console.h"

namespace morvantic {
namespace {

TEST(ErrorCodeLine, BlankForTheSignDigitsAndOneBlank) {
  // Two blanks follow the equals sign: one belongs to the fixed text and one stands where a minus
  // sign would. 76 gives the same line, one character longer.
  EXPECT_EQ(errorCodeLine(6), "Error code =  6 ");
  EXPECT_EQ(errorCodeLine(76), "Error code =  76 ");
}

TEST(ErrorTrap, WritesEachMessageFormWhereTheCursorStands) {
  const struct {
    const char* what;
    int code;
    const char* phase;
    int row, column;
    // A leading empty string means that the message begins with a line end: with the cursor on row
    // 5, its first words are on row 6.
    std::vector<std::string> rows;  // from the cursor's row on
  } cases[] = {
      {"listing not found during the analysis",
       53,
       "1",
       5,
       1,
       {"", "Error: File A:\\X.LST Not Found", "Check to be sure file name exists"}},
      {"an empty report name names the listing",
       52,
       "1",
       5,
       1,
       {"", "Error: File A:\\X.LST Not Found", "Check to be sure file name exists"}},
      {"53 before the analysis takes the general path",
       53,
       "",
       5,
       1,
       {"Error - Unspecified error encountered", " ", "Error code =  53 ",
        "Program execution halting."}},
      {"read past end", 62, "1", 9, 1, {"", "Error - Attempt to read past end of file", " "}},
      {"bad file name",
       64,
       "1",
       5,
       1,
       {"", "Error - Bad File Name", " ", "One of the file names specified is invalid.",
        "Change the name to a valid DOS file name."}},
      {"general",
       76,
       "1",
       5,
       1,
       {"Error - Unspecified error encountered", " ", "Error code =  76 ",
        "Program execution halting."}},
  };
  for (const auto& c : cases) {
    TestConsole t;
    t.console.placeCursor(c.row, c.column);
    errorTrap(t.console, static_cast<std::int16_t>(c.code), c.phase, "A:\\X.LST");
    // Both sides are trimmed, so a row given as " " matches an empty one here. The next test
    // checks exact blanks.
    for (std::size_t i = 0; i < c.rows.size(); ++i)
      EXPECT_EQ(trimRight(t.row(c.row + static_cast<int>(i))), trimRight(c.rows[i]))
          << c.what << " row " << i;
    // Each row ends with a line end, so three rows from row 5 leave the cursor on row 8.
    EXPECT_EQ(t.screen().cursor.row, c.row + static_cast<int>(c.rows.size())) << c.what;
    EXPECT_EQ(t.screen().at(c.row + 1, 1).foreground, 15) << c.what;
  }
}

TEST(ErrorTrap, OverwritesFromTheCursorWithoutClearingTheRow) {
  TestConsole t;
  t.console.placeCursor(8, 3);
  t.console.writeText("Working..   o");
  // The 13 characters written from column 3 end in column 15, so the message starts right behind
  // them in column 16.
  t.console.placeCursor(8, 16);
  errorTrap(t.console, 6, "1", "L");
  EXPECT_EQ(t.row(8).substr(0, 15), "  Working..   o");
  EXPECT_EQ(trimRight(t.row(8).substr(15)), "Error - Unspecified error encountered");
  // The row holding a single blank is compared over all 80 columns.
  EXPECT_EQ(t.row(9), " " + std::string(79, ' '));
  EXPECT_EQ(trimRight(t.row(10)), "Error code =  6");
  EXPECT_EQ(t.row(10).substr(0, 16), "Error code =  6 ");
  EXPECT_EQ(trimRight(t.row(11)), "Program execution halting.");
}

}  // namespace
}  // namespace morvantic
