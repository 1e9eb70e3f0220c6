#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/console/console.h"

namespace morvantic {

struct FormField {
  std::string label;
  std::int16_t labelRow = 0;
  std::int16_t labelColumn = 0;
  std::string helpText;
  std::int16_t maxLength = 0;
  std::int16_t inputRow = 0;
  std::int16_t inputColumn = 0;  // labelColumn + the label's length
  std::string value;             // the initial text on entry to run, the answer on return
};

// The characters being edited: one row per field, positions 1 to width + 1. An empty cell
// holds no character at all, which is not the same as a space. The spare position keeps
// Backspace's shift, which reads one past the field's last cell, inside the grid.
class CellGrid {
 public:
  CellGrid(int fieldCount, int fieldWidth)
      : width_(fieldWidth + 1), cells_(static_cast<std::size_t>(fieldCount * (fieldWidth + 1))) {}
  std::optional<char>& at(int field, int position) {
    return cells_[static_cast<std::size_t>((field - 1) * width_ + position - 1)];
  }
  const std::optional<char>& at(int field, int position) const {
    return cells_[static_cast<std::size_t>((field - 1) * width_ + position - 1)];
  }

 private:
  int width_;
  std::vector<std::optional<char>> cells_;
};

class EntryForm {
 public:
  // Creates the cell grid, all cells empty.
  EntryForm(std::int16_t gridFields, std::int16_t fieldWidth) : cells(gridFields, fieldWidth) {}

  FormField& field(int number) { return fields[static_cast<std::size_t>(number - 1)]; }
  const FormField& field(int number) const { return fields[static_cast<std::size_t>(number - 1)]; }

  // Draws the form, runs the key loop until F10 and closes the form; each field's value
  // then holds the answer, trimmed of spaces at both ends.
  void run(Console& console);

  std::vector<FormField> fields;  // field 1 first
  std::int16_t fieldCount = 0;
  std::int16_t statusRow = 0;
  std::int16_t helpRow = 0;
  std::string allowedChars;
  CellGrid cells;
};

}  // namespace morvantic
