/*
 * Runs the keyboard side of the form: it waits for a key, changes the cell grid and the cursor
 * state to match, and brings the screen up to date. The grid holds the text being edited, while
 * EditState holds the field, the position and the cursor's place and shape. Only F10 turns the
 * cells back into field values and leaves the loop. Typed text is written without setting colours,
 * so it relies on the highlight colours left by the last drawing of the current field and its
 * help.
 */
#include "form/edit_loop.h"

#include <string>

#include "form/form_cells.h"
#include "form/form_drawing.h"
#include "platform/console/keys.h"

namespace morvantic {

namespace {

void refuse(Console& console) {
  console.playTone(4200, 1);
}

void showCursor(Console& console, const EditState& state) {
  console.placeCursor(std::nullopt, std::nullopt, 1, state.cursorStartLine, state.cursorStopLine);
}

// Polls the keyboard; the cursor is put back on the current cell and shown after every read,
// since a field rewrite or a typed character leaves it hidden elsewhere.
std::string awaitKey(Console& console, const EditState& state) {
  for (;;) {
    std::string key = console.readKey();
    console.placeCursor(state.cursorRow, state.cursorColumn, 1, state.cursorStartLine,
                        state.cursorStopLine);
    if (!key.empty()) return key;
  }
}

// Keeps the column in step with the position, using the current field's input column, so
// currentField must be set first. The screen cursor itself is not moved here.
void setPosition(const EntryForm& form, EditState& state, int position) {
  state.position = static_cast<std::int16_t>(position);
  state.cursorColumn =
      static_cast<std::int16_t>(form.field(state.currentField).inputColumn + position - 1);
}

void moveToField(const EntryForm& form, Console& console, EditState& state, bool forward) {
  // The old field has to lose its highlight before currentField changes, since its number is gone
  // afterwards. Movement wraps round: with three fields, forward from 3 goes to 1 and back from 1
  // goes to 3.
  drawField(form, console, state.currentField, false);
  if (forward) {
    state.currentField = state.currentField == form.fieldCount ? 1 : state.currentField + 1;
  } else {
    state.currentField = state.currentField == 1 ? form.fieldCount : state.currentField - 1;
  }
  state.cursorRow = form.field(state.currentField).inputRow;
  setPosition(form, state, 1);
  drawField(form, console, state.currentField, true);
  showHelp(form, console, state.currentField);
}

void moveCursor(const EntryForm& form, Console& console, EditState& state, int step) {
  const int target = state.position + step;
  if (target < 1 || target > form.field(state.currentField).maxLength) {
    refuse(console);
    return;
  }
  setPosition(form, state, target);
  console.placeCursor(state.cursorRow, state.cursorColumn);
}

void typeCharacter(EntryForm& form, Console& console, EditState& state, char character) {
  const int field = state.currentField;
  const int maxLength = form.field(field).maxLength;
  // The shift runs from the right end down to the cursor, so each cell is copied before it is
  // overwritten. In a field of five holding abcde, typing x at position 2 gives axbcd.
  if (state.insertMode) {
    // Whatever the last cell held is pushed out of the field.
    for (int position = maxLength; position > state.position; --position)
      form.cells.at(field, position) = form.cells.at(field, position - 1);
    form.cells.at(field, state.position) = character;
    rewriteFieldText(form, console, state);
  } else {
    form.cells.at(field, state.position) = character;
    console.placeCursor(state.cursorRow, state.cursorColumn, 0);
    console.writeText(std::string(1, character));
  }
  // In the last cell the character is stored but the cursor stays, and the tone tells the user
  // that the field is full. A field of one cell gives no tone, so answering y or N there stays
  // silent.
  if (state.position < maxLength) {
    setPosition(form, state, state.position + 1);
  } else if (state.position > 1) {
    refuse(console);
  }
}

// Shifts the cells after `from` one place left over it; the last cell becomes a space, which
// on the screen erases the column the shifted text no longer covers.
void closeGap(EntryForm& form, const EditState& state, int from) {
  const int field = state.currentField;
  const int maxLength = form.field(field).maxLength;
  for (int position = from; position <= maxLength; ++position)
    form.cells.at(field, position) = form.cells.at(field, position + 1);
  // Empty cells take no column when the field is rewritten, so this space lands right behind the
  // text. Deleting the a of abc writes b, c and the space, which wipes the old c. storeValues
  // trims the space later.
  form.cells.at(field, maxLength) = ' ';
}

void deleteUnderCursor(EntryForm& form, Console& console, const EditState& state) {
  closeGap(form, state, state.position);
  rewriteFieldText(form, console, state);
}

void deleteBeforeCursor(EntryForm& form, Console& console, EditState& state) {
  if (state.position > 1) {
    // The gap is closed before the position moves, because both steps count from the old position.
    closeGap(form, state, state.position - 1);
    setPosition(form, state, state.position - 1);
    rewriteFieldText(form, console, state);
  } else {
    refuse(console);
  }
  // The rewrite leaves the screen cursor behind the last character written, so it is put back on
  // the current cell.
  console.placeCursor(state.cursorRow, state.cursorColumn);
}

void switchInsertMode(Console& console, EditState& state) {
  state.insertMode = !state.insertMode;
  state.cursorStartLine = state.insertMode ? 0 : 6;
  console.placeCursor(std::nullopt, std::nullopt, std::nullopt, state.cursorStartLine,
                      state.cursorStopLine);
}

}  // namespace

void rewriteFieldText(const EntryForm& form, Console& console, const EditState& state) {
  const FormField& field = form.field(state.currentField);
  console.placeCursor(field.inputRow, field.inputColumn, 0);
  for (int position = 1; position <= field.maxLength; ++position)
    if (const auto& cell = form.cells.at(state.currentField, position))
      console.writeText(std::string(1, *cell));
}

void editLoop(EntryForm& form, Console& console) {
  EditState state;
  // The row must be set here because setPosition works out only the column.
  state.cursorRow = form.field(1).inputRow;
  setPosition(form, state, 1);
  for (;;) {
    const std::string key = awaitKey(console, state);
    showCursor(console, state);
    if (key == Key::F10) {
      storeValues(form);
      return;
    }
    if (key == Key::Tab || key == Key::Enter || key == Key::Down) {
      moveToField(form, console, state, true);
    } else if (key == Key::ShiftTab || key == Key::Up) {
      moveToField(form, console, state, false);
    } else if (key == Key::Left) {
      moveCursor(form, console, state, -1);
    } else if (key == Key::Right) {
      moveCursor(form, console, state, 1);
    } else if (key == Key::Delete) {
      deleteUnderCursor(form, console, state);
    } else if (key == Key::Backspace) {
      deleteBeforeCursor(form, console, state);
    } else if (key == Key::Insert) {
      switchInsertMode(console, state);
    } else if (key.size() == 1 && form.allowedChars.find(key[0]) != std::string::npos) {
      // Only a single character found in allowedChars gets here; any other key is ignored without
      // a tone.
      typeCharacter(form, console, state, key[0]);
    }
  }
}

}  // namespace morvantic
