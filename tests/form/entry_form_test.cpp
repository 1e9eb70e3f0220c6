/*
 * Checks the form as a whole: the frame it opens with, what it leaves on the screen after F10, and
 * how values travel from the field into its cells and back. The preparing function given to
 * runForm acts after the screen is cleared and before the form runs, which is where rows are
 * filled or initial values set. Each test then compares the frame shown while waiting, the screen
 * after closing, or the stored values.
 */
#include "form/entry_form.h"

#include <gtest/gtest.h>

#include "form_harness.h"

namespace morvantic {
namespace {

const std::string kStatusLine =
    "Use Arrows,TAB Or ENTER To Move Highlight Bar, <F10> When Done Entering Data";
const std::string kHelp1 =
    " Please enter the full path/filename of the file listing to be analyzed.";

// Rows 20 to 22 filled edge to edge beforehand, to show which columns the form touches.
void fillBottomRows(Console& console, EntryForm&) {
  // Each row is filled over its full 80 columns, so a cell the form leaves alone still shows an X.
  for (int row = 20; row <= 22; ++row) {
    console.placeCursor(row, 1);
    console.writeText(std::string(80, 'X'));
  }
}

TEST(EntryForm, OpensWithHelpStatusLabelsAndTheBarOnFieldOne) {
  // With no keys given, the waiting frame is the one the form opens with.
  const FormOutcome out = runForm({}, fillBottomRows);
  const Screen& s = out.waiting;

  EXPECT_EQ(rowText(s, 20, 2, 78), kHelp1 + std::string(77 - kHelp1.size(), ' '));
  EXPECT_EQ(colourRuns(s, 20, 2, 78), "1/7*77");
  EXPECT_EQ(rowText(s, 22, 2, 77), kStatusLine);
  // The three runs add up to the 76 columns from 2 to 77. The middle one is the five characters of
  // "<F10>", which follow 47 characters of text.
  EXPECT_EQ(colourRuns(s, 22, 2, 77), "3/0*47 14/0*5 3/0*24");
  // Columns 1, 79 and 80 lie outside both lines and must keep their X.
  for (int row : {20, 22}) {
    EXPECT_EQ(rowText(s, row, 1, 1), "X") << row;
    EXPECT_EQ(rowText(s, row, 79, 80), "XX") << row;
  }
  EXPECT_EQ(rowText(s, 22, 78, 78), "X") << "the status line ends in column 77";

  EXPECT_EQ(trimRight(rowText(s, 5)), "  File Listing to Analyze:");
  EXPECT_EQ(trimRight(rowText(s, 6)), "  Name of Report File to Create:");
  EXPECT_EQ(trimRight(rowText(s, 7)), "  Exclude GIF Files From Analysis? (y/N): N");
  // Each label ends in the column before its field: this one covers 3 to 27, and the field starts
  // in 28.
  EXPECT_EQ(colourRuns(s, 5, 3, 27), "3/0*25");
  EXPECT_EQ(colourRuns(s, 6, 3, 33), "3/0*31");
  EXPECT_EQ(colourRuns(s, 7, 3, 42), "3/0*40");
  EXPECT_EQ(fieldColours(s, 1), bar(1));
  EXPECT_EQ(fieldColours(s, 2), "7/0*45") << "empty cells leave their columns as they were";
  EXPECT_EQ(fieldColours(s, 3), "2/0*1");

  EXPECT_EQ(s.cursor, (Cursor{5, 28, true, 6, 7}));
  EXPECT_TRUE(out.tones.empty());
}

TEST(EntryForm, F10AtOnceReturnsTheInitialValuesAndBlanksOnlyTheBottomRows) {
  const FormOutcome out = runForm({}, fillBottomRows);
  EXPECT_EQ(out.values, (std::vector<std::string>{"", "", "N"}));

  const Screen& s = out.closed;
  // Closing blanks columns 2 to 78 of all three rows. That includes row 21 and column 78 of row
  // 22, where the open form had written nothing.
  for (int row = 20; row <= 22; ++row) {
    EXPECT_EQ(rowText(s, row), "X" + std::string(77, ' ') + "XX") << row;
    // The blanked cells take colour 3 on 0, while the three untouched columns keep the colour they
    // were filled with.
    EXPECT_EQ(colourRuns(s, row, 1, 80), "7/0*1 3/0*77 7/0*2") << row;
  }
  for (int row = 1; row <= 19; ++row)
    for (int column = 1; column <= 80; ++column)
      ASSERT_EQ(s.at(row, column), out.waiting.at(row, column)) << row << "," << column;
  EXPECT_EQ(fieldColours(s, 1), bar(1)) << "the current field keeps its highlight";

  // The current colours and the cursor shape are what the next output on this console starts with,
  // so they are checked apart from the cells.
  EXPECT_EQ(s.foreground, 3);
  EXPECT_EQ(s.background, 0);
  EXPECT_EQ(s.border, 0);
  EXPECT_TRUE(s.cursor.visible);
  EXPECT_EQ(s.cursor.firstLine, 6);
  EXPECT_EQ(s.cursor.lastLine, 7);
  EXPECT_TRUE(out.tones.empty());
}

TEST(EntryForm, F10InAnotherFieldLeavesThatFieldHighlighted) {
  const FormOutcome out = runForm({Key::Tab, "o", "u", "t"});
  // F10 stores the text of the field still being edited; it does not have to be left first.
  EXPECT_EQ(out.values, (std::vector<std::string>{"", "out", "N"}));
  EXPECT_EQ(fieldText(out.closed, 2), "out");
  EXPECT_EQ(fieldColours(out.closed, 2), bar(2));
  EXPECT_EQ(fieldColours(out.closed, 1), "2/0*45");
}

TEST(EntryForm, LoadsInitialValuesIntoCellsAndTrimsOnlySpacesWhenStoring) {
  const struct {
    const char* what;
    // Shown text is read with trailing blanks removed, so " a b " shows as " a b" with its leading
    // blank. Storing removes that one as well and gives "a b".
    std::string initial, shown, stored;
  } cases[] = {
      {"spaces inside stay", " a b ", " a b", "a b"},
      {"only spaces: empty", "   ", "", ""},
      {"a tab is not trimmed", "\tx\t ", "\tx\t", "\tx\t"},
      {"beyond maxLength dropped", std::string(50, 'q'), std::string(45, 'q'),
       std::string(45, 'q')},
  };
  for (const auto& c : cases) {
    // The value is set before the form runs, as it is loaded into the cells from there. Here 50
    // characters meet 45 cells and the last five are lost.
    const FormOutcome out =
        runForm({}, [&](Console&, EntryForm& form) { form.field(1).value = c.initial; });
    EXPECT_EQ(fieldText(out.waiting, 1), c.shown) << c.what;
    EXPECT_EQ(out.values[0], c.stored) << c.what;
  }
  // Field 3 has a single cell, so "yes" is cut to "y" both on screen and in the stored value.
  const FormOutcome out =
      runForm({}, [](Console&, EntryForm& form) { form.field(3).value = "yes"; });
  EXPECT_EQ(fieldText(out.waiting, 3), "y");
  EXPECT_EQ(out.values[2], "y");
}

}  // namespace
}  // namespace morvantic
