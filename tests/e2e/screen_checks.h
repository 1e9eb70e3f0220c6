#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "e2e/tmux_session.h"

namespace morvantic::e2e {

// The screen's colour pairs, foreground on background.
struct Colours {
  int foreground;
  int background;
};
inline constexpr Colours kLabelColours{3, 0};
inline constexpr Colours kValueColours{2, 0};
inline constexpr Colours kHighlightColours{1, 7};
inline constexpr Colours kKeyColours{14, 0};
inline constexpr Colours kRunColours{3, 0};
inline constexpr Colours kMessageColours{15, 0};

// The title "Morvantic v1.0" is up and the closing rule of row 10 is drawn.
bool showsTitle(const PaneScreen& screen);
// The form waits for keys: the status line is drawn and the cursor shows on field 1.
bool showsForm(const PaneScreen& screen);

// The text stands at (row, column) in the given colours. A blank's foreground is not
// compared: it does not show, and the terminal library need not send it.
::testing::AssertionResult showsText(const PaneScreen& screen, int row, int column,
                                     std::string_view text, Colours colours);
// Columns first..last of the row hold blanks only.
::testing::AssertionResult isBlank(const PaneScreen& screen, int row, int first, int last);

// Rows 1, 2, 4 and 10 as the title screen draws them (row 10 left out when a message covers
// it); `rule` is what the double rule reads as (205, or '=' without UTF-8).
void expectTitleRows(const PaneScreen& screen, std::uint8_t rule = 205, bool closingRule = true);
// The title screen alone: the title rows, and rows 3, 8 and 9 blank.
void expectTitleScreen(const PaneScreen& screen, std::uint8_t rule = 205);

// After the program: the shell's prompt "$ " stands alone on the row, with nothing below it.
::testing::AssertionResult promptOnRow(const PaneScreen& screen, int row);

}  // namespace morvantic::e2e
