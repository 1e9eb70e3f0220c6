/*
 * Sends key sequences to the three-field form and checks how the edit loop changes cells, moves
 * between fields, shapes the cursor and beeps. Each sequence goes through runForm, which adds a
 * read without a key and then F10. The screen is therefore judged as it stood while the form was
 * waiting, and the stored values as they are after F10. Fields, positions and columns count from
 * 1, while the list of stored values counts from 0.
 */
#include "form/edit_loop.h"

#include <gtest/gtest.h>

#include "form_harness.h"

namespace morvantic {
namespace {

// Indexed by field number, so entry 0 is just a filler.
const std::string kHelp[] = {
    "",
    " Please enter the full path/filename of the file listing to be analyzed.",
    " Please enter name for report output file, or enter LPT1 to send to printer.",
    " Should GIF files be excluded from statistics?",
};

// After typing "abc" the cursor is at position 4, so two steps left put it on the b at position 2.
const std::vector<std::string> kLeft2 = {Key::Left, Key::Left};
// 26 small and 19 capital letters: exactly as many as field 1 has cells.
const std::string kAlphabet45 = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRS";

std::vector<std::string> repeated(const std::string& key, int times) {
  return std::vector<std::string>(static_cast<std::size_t>(times), key);
}

TEST(EditLoop, EditsTheCellsOfTheCurrentField) {
  // The form opens on field 1, so two Tabs reach field 3.
  const std::vector<std::string> toField3 = {Key::Tab, Key::Tab};
  const struct {
    const char* what;
    std::vector<std::string> keys;
    int field;
    // What the row shows and what is stored can differ. After "ab", Right and "c", the skipped
    // cell 3 shows as a blank, giving "ab c", but it holds no character, so "abc" is stored. A
    // typed space does count and stays inside the value.
    std::string shown, stored;
    int position;  // of the cursor while the form waits
    bool insert;
    // The number of beeps. Filling cell 45 beeps once and keeps the cursor there instead of moving
    // to 46, so one more character replaces the last one and makes it two.
    int refusals;
  } cases[] = {
      {"Del on b of abc", typed("abc") + kLeft2 + std::vector{Key::Delete}, 1, "ac", "ac", 2, false,
       0},
      {"Backspace on b of abc", typed("abc") + kLeft2 + std::vector{Key::Backspace}, 1, "bc", "bc",
       1, false, 0},
      {"insert x on b of abc", typed("abc") + kLeft2 + std::vector{Key::Insert, std::string("x")},
       1, "axbc", "axbc", 3, true, 0},
      {"overwrite b of abc with x", typed("abc") + kLeft2 + typed("x"), 1, "axc", "axc", 3, false,
       0},
      {"a cell skipped with Right shows blank but adds nothing",
       typed("ab") + std::vector{Key::Right} + typed("c"), 1, "ab c", "abc", 5, false, 0},
      {"a field rewrite gives an empty cell no column",
       typed("a") + std::vector{Key::Right} + typed("c") + repeated(Key::Left, 3) +
           std::vector{Key::Insert, std::string("x")},
       1, "xac", "xac", 2, true, 0},
      {"typed spaces stay inside, trimmed outside", typed(" a b "), 1, " a b", "a b", 6, false, 0},
      {"Backspace at position 1 beeps", {Key::Backspace}, 1, "", "", 1, false, 1},
      {"Left at position 1 beeps", {Key::Left}, 1, "", "", 1, false, 1},
      {"the 45th character fills the field and beeps", typed(kAlphabet45), 1, kAlphabet45,
       kAlphabet45, 45, false, 1},
      {"a 46th character replaces the 45th and beeps again", typed(kAlphabet45 + "9"), 1,
       kAlphabet45.substr(0, 44) + "9", kAlphabet45.substr(0, 44) + "9", 45, false, 2},
      {"Right on the last cell beeps", typed(kAlphabet45) + std::vector{Key::Right}, 1, kAlphabet45,
       kAlphabet45, 45, false, 2},
      {"Del on the last cell puts a space there, silently",
       typed(kAlphabet45) + std::vector{Key::Delete}, 1, kAlphabet45.substr(0, 44),
       kAlphabet45.substr(0, 44), 45, false, 1},
      {"insert into a full field drops the last character, silently",
       typed(kAlphabet45) + repeated(Key::Left, 44) + std::vector{Key::Insert, std::string("9")}, 1,
       "9" + kAlphabet45.substr(0, 44), "9" + kAlphabet45.substr(0, 44), 2, true, 1},
      {"field 3 takes y in place of N silently", toField3 + typed("y"), 3, "y", "y", 1, false, 0},
      {"field 3 refuses Left, Right and Backspace",
       toField3 + std::vector{Key::Left, Key::Right, Key::Backspace}, 3, "N", "N", 1, false, 3},
      {"Del in field 3 leaves a space: empty", toField3 + std::vector{Key::Delete}, 3, "", "", 1,
       false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FormOutcome out = runForm(c.keys);
    const Screen& s = out.waiting;
    EXPECT_EQ(fieldText(s, c.field), c.shown);
    // The bar covers the full width of the field, including the cells that are still empty.
    EXPECT_EQ(fieldColours(s, c.field), bar(c.field));
    EXPECT_EQ(out.values[static_cast<std::size_t>(c.field - 1)], c.stored);
    EXPECT_EQ(s.cursor, (Cursor{kFieldRow[c.field], kFieldColumn[c.field] + c.position - 1, true,
                                c.insert ? 0 : 6, 7}));
    // Comparing the whole list checks pitch and length of each beep and also that no other sound
    // was made.
    EXPECT_EQ(out.tones, std::vector<Tone>(static_cast<std::size_t>(c.refusals), kRefusal));
  }
}

TEST(EditLoop, MovesTheBarWithWrapAroundBothWays) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    int field;
  } cases[] = {
      {"Tab", {Key::Tab}, 2},
      {"Enter does not end the form", {Key::Enter}, 2},
      {"Down", {Key::Down}, 2},
      {"Tab on field 3 wraps to 1", repeated(Key::Tab, 3), 1},
      {"Enter on field 3 wraps to 1", repeated(Key::Enter, 3), 1},
      {"Down on field 3 wraps to 1", repeated(Key::Down, 3), 1},
      {"Up on field 1 wraps to 3", {Key::Up}, 3},
      {"Shift-Tab on field 1 wraps to 3", {Key::ShiftTab}, 3},
      {"Up twice", {Key::Up, Key::Up}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FormOutcome out = runForm(c.keys);
    const Screen& s = out.waiting;
    EXPECT_EQ(fieldColours(s, c.field), bar(c.field));
    const std::string& help = kHelp[c.field];
    // Columns 2 to 78 are 77 cells. The help text is padded to that width, so the rest of a longer
    // previous help text must be gone.
    EXPECT_EQ(rowText(s, 20, 2, 78), help + std::string(77 - help.size(), ' '));
    EXPECT_EQ(colourRuns(s, 20, 2, 78), "1/7*77");
    // A field that has just been entered has its cursor at position 1, in the overwrite shape as
    // long as Ins was not pressed.
    EXPECT_EQ(s.cursor, (Cursor{kFieldRow[c.field], kFieldColumn[c.field], true, 6, 7}));
    EXPECT_TRUE(out.tones.empty());
  }
}

TEST(EditLoop, HelpLineOfFieldTwoEndsInColumn77WithTheBarGoingOnTo78) {
  // The help text of field 2 is 76 characters from column 2, which leaves one blank cell of the
  // bar behind it.
  const Screen s = runForm({Key::Tab}).waiting;
  EXPECT_EQ(rowText(s, 20, 77, 77), ".");
  EXPECT_EQ(s.at(20, 78), (Cell{' ', 1, 7, false}));
  EXPECT_EQ(s.at(20, 79), (Cell{' ', 7, 0, false})) << "column 79 is not part of the line";
}

TEST(EditLoop, LeavingAFieldRedrawsItInValueColoursAndTheNewOneStartsAtPosition1) {
  const FormOutcome out =
      runForm(typed("ab") + std::vector{Key::Tab} + typed("z") + std::vector{Key::Up});
  const Screen& s = out.waiting;
  EXPECT_EQ(fieldText(s, 2), "z");
  // All 45 columns change colour, not just the one under the "z", so nothing of the bar stays
  // behind.
  EXPECT_EQ(fieldColours(s, 2), "2/0*45");
  EXPECT_EQ(fieldText(s, 1), "ab");
  EXPECT_EQ(fieldColours(s, 1), bar(1));
  EXPECT_EQ(fieldColours(s, 3), "2/0*1");
  // Field 1 was left at position 3, behind "ab", but coming back starts at column 28 again.
  EXPECT_EQ(s.cursor, (Cursor{5, 28, true, 6, 7}));
  EXPECT_EQ(out.values, (std::vector<std::string>{"ab", "z", "N"}));
}

TEST(EditLoop, InsertModeSurvivesAFieldMoveAndInsTwiceGoesBackToOverwrite) {
  const struct {
    const char* what;
    std::vector<std::string> keys;
    std::string stored;
    // First line of the cursor shape: 0 while inserting, 6 while overwriting.
    int firstLine;
  } cases[] = {
      {"Ins, then a move",
       std::vector{Key::Insert, Key::Tab} + typed("ab") + std::vector{Key::Left} + typed("x"),
       "axb", 0},
      {"Ins twice",
       std::vector{Key::Insert, Key::Insert, Key::Tab} + typed("ab") + std::vector{Key::Left} +
           typed("x"),
       "ax", 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const FormOutcome out = runForm(c.keys);
    EXPECT_EQ(fieldText(out.waiting, 2), c.stored);
    EXPECT_EQ(out.values[1], c.stored);
    // "ab" fills columns 34 and 35 of field 2, Left goes back to 35, and typing "x" moves on to
    // 36. The column is the same in both modes; only the fate of the "b" differs.
    EXPECT_EQ(out.waiting.cursor, (Cursor{6, 36, true, c.firstLine, 7}));
  }
}

TEST(EditLoop, KeysOutsideTheTableChangeNothingAndMakeNoSound) {
  // The same input without the extra key is the yardstick for every key below.
  const FormOutcome before = runForm(typed("ab"));
  for (const std::string& key : {std::string("_"), std::string("/"), std::string("\x7f"), Key::F1,
                                 Key::Home, Key::End, Key::Escape, Key::PageUp, Key::PageDown}) {
    // Printed in escaped form, because some of these keys are not printable characters.
    SCOPED_TRACE(testing::PrintToString(key));
    const FormOutcome out = runForm(typed("ab") + std::vector{key});
    // The whole screen is compared. The assertion ends the test at the first different cell
    // instead of reporting hundreds of them.
    for (int row = 1; row <= kScreenRows; ++row)
      for (int column = 1; column <= kScreenColumns; ++column)
        ASSERT_EQ(out.waiting.at(row, column), before.waiting.at(row, column))
            << row << "," << column;
    // The cursor is not part of the cells, so an unwanted move would be missed without its own
    // check.
    EXPECT_EQ(out.waiting.cursor, before.waiting.cursor);
    EXPECT_EQ(out.values, before.values);
    EXPECT_TRUE(out.tones.empty());
  }
}

}  // namespace
}  // namespace morvantic
