/*
 * Paints the form from its field table and cell grid, and wipes its help and status lines at the
 * end. These functions only read the form; what changes is the screen, the colours in force and
 * the cursor. The edit loop calls the field and help drawing again whenever the highlight bar
 * moves.
 */
#include "form/form_drawing.h"

#include <string>

#include "form/form_colours.h"

namespace morvantic {

namespace {

constexpr int kLineColumn = 2;
constexpr int kLineWidth = 77;  // columns 2 to 78

// Uses the colours in force, so the caller must set them first.
void blankLine(Console& console, int row) {
  console.placeCursor(row, kLineColumn);
  console.writeText(std::string(kLineWidth, ' '));
}

void drawStatusLine(const EntryForm& form, Console& console) {
  console.placeCursor(form.statusRow, kLineColumn);
  useStatusColours(console);
  console.writeText("Use Arrows,TAB Or ENTER To Move Highlight Bar, ");
  useKeyColours(console);
  console.writeText("<F10>");
  useStatusColours(console);
  console.writeText(" When Done Entering Data");
}

// Each cell gets its own cursor placement, so an empty cell leaves its column as it was.
void drawCells(const EntryForm& form, Console& console, int number, bool hideCursor) {
  const FormField& field = form.field(number);
  for (int position = 1; position <= field.maxLength; ++position) {
    console.placeCursor(field.inputRow, field.inputColumn + position - 1,
                        hideCursor ? Console::Arg(0) : std::nullopt);
    if (const auto& cell = form.cells.at(number, position))
      console.writeText(std::string(1, *cell));
  }
}

}  // namespace

void showHelp(const EntryForm& form, Console& console, int number) {
  // Set before the blanking, so that the whole line becomes a bar in the highlight background and
  // no rest of a longer help text remains.
  useHighlightColours(console);
  blankLine(console, form.helpRow);
  console.placeCursor(form.helpRow, kLineColumn);
  console.writeText(form.field(number).helpText);
}

void drawField(const EntryForm& form, Console& console, int number, bool highlighted) {
  const FormField& field = form.field(number);
  if (highlighted) {
    useHighlightColours(console);
  } else {
    useValueColours(console);
  }
  console.placeCursor(field.inputRow, field.inputColumn, 0);
  // Paints the field's full width first, because drawCells skips empty cells and would leave old
  // text or colours there. The grid itself is not touched.
  console.writeText(std::string(static_cast<std::size_t>(field.maxLength), ' '));
  drawCells(form, console, number, true);
  console.placeCursor(field.inputRow, field.inputColumn + field.maxLength, 0);
}

void drawForm(const EntryForm& form, Console& console) {
  showHelp(form, console, 1);
  drawStatusLine(form, console);
  for (int number = 1; number <= form.fieldCount; ++number) {
    const FormField& field = form.field(number);
    console.placeCursor(field.labelRow, field.labelColumn);
    useLabelColours(console);
    console.writeText(field.label);
    useValueColours(console);
    drawCells(form, console, number, false);
  }
  // Field 1 is drawn a second time as the highlight bar, which matches the field the edit loop
  // starts in.
  drawField(form, console, 1, true);
  console.placeCursor(form.field(1).inputRow, form.field(1).inputColumn, 0);
}

void closeForm(const EntryForm& form, Console& console) {
  // The black background of these colours is what makes the highlighted help bar disappear when it
  // is blanked.
  useLabelColours(console);
  // The rows of this program's help and status lines, blanked whatever the parameters say.
  for (int row = 20; row <= 22; ++row) blankLine(console, row);
  // Repeats row 22 for this form; it matters only when statusRow lies outside rows 20 to 22.
  blankLine(console, form.statusRow);
}

}  // namespace morvantic
