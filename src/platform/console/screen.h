#pragma once

#include <array>
#include <cstdint>

#include "platform/console/palette.h"

namespace morvantic {

constexpr int kScreenRows = 25;
constexpr int kScreenColumns = 80;

// One character cell: a code page 437 byte and its colours.
struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t foreground = colour::kWhite;  // 0 to 15
  std::uint8_t background = colour::kBlack;  // 0 to 7
  bool blink = false;
  bool operator==(const Cell&) const = default;
};

struct Cursor {
  int row = 1;
  // 1 to 80; 81 means the last write filled column 80 and the next character or line end
  // moves to the next row first.
  int column = 1;
  bool visible = true;
  int firstLine = 6;
  int lastLine = 7;
  bool operator==(const Cursor&) const = default;
};

// The state of the text screen: what every console operation acts on, and what the back end
// shows. Rows and columns are 1-based.
class Screen {
 public:
  Cell& at(int row, int column) { return cells_[row - 1][column - 1]; }
  const Cell& at(int row, int column) const { return cells_[row - 1][column - 1]; }

  Cursor cursor;
  std::uint8_t foreground = colour::kWhite;
  std::uint8_t background = colour::kBlack;
  bool blink = false;
  std::uint8_t border = colour::kBlack;
  int regionBottom = 24;  // the scrolling region is rows 1 to regionBottom

 private:
  std::array<std::array<Cell, kScreenColumns>, kScreenRows> cells_{};
};

}  // namespace morvantic
