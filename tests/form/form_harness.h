#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flow/form_table.h"
#include "form/entry_form.h"
#include "platform/console/keys.h"
#include "support/test_console.h"

namespace morvantic {

// Where this program's fields lie, by field number (index 0 unused).
constexpr int kFieldRow[] = {0, 5, 6, 7};
constexpr int kFieldColumn[] = {0, 28, 34, 43};
constexpr int kFieldLength[] = {0, 45, 45, 1};

struct FormOutcome {
  Screen waiting;  // the frame the user saw while the form waited for F10
  Screen closed;   // the model once run has returned
  std::vector<std::string> values;
  std::vector<Tone> tones;
};

// Runs this program's form on a cleared screen. The keys are followed by a read that finds
// no key and then F10, so that the last frame is the one shown while the form waits.
inline FormOutcome runForm(std::vector<std::string> keys,
                           const std::function<void(Console&, EntryForm&)>& prepare = {}) {
  keys.push_back("");
  keys.push_back(Key::F10);
  TestConsole t(std::move(keys));
  t.console.clearScreen();
  EntryForm form = makeEntryForm();
  if (prepare) prepare(t.console, form);
  form.run(t.console);
  return {t.terminal.lastFrame,
          t.screen(),
          {form.field(1).value, form.field(2).value, form.field(3).value},
          t.terminal.tones};
}

// One key per character.
inline std::vector<std::string> typed(const std::string& text) {
  std::vector<std::string> keys;
  for (char character : text) keys.emplace_back(1, character);
  return keys;
}

inline std::vector<std::string> operator+(std::vector<std::string> first,
                                          const std::vector<std::string>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

// The colours of columns first..last of a row as runs, e.g. "3/0*47 14/0*5", to compare by eye.
inline std::string colourRuns(const Screen& screen, int row, int first, int last) {
  std::string runs;
  int column = first;
  while (column <= last) {
    const Cell& cell = screen.at(row, column);
    int end = column;
    while (end < last && screen.at(row, end + 1).foreground == cell.foreground &&
           screen.at(row, end + 1).background == cell.background)
      ++end;
    if (!runs.empty()) runs += ' ';
    runs += std::to_string(cell.foreground) + "/" + std::to_string(cell.background) + "*" +
            std::to_string(end - column + 1);
    column = end + 1;
  }
  return runs;
}

inline std::string fieldText(const Screen& screen, int number) {
  return trimRight(rowText(screen, kFieldRow[number], kFieldColumn[number],
                           kFieldColumn[number] + kFieldLength[number] - 1));
}

inline std::string fieldColours(const Screen& screen, int number) {
  return colourRuns(screen, kFieldRow[number], kFieldColumn[number],
                    kFieldColumn[number] + kFieldLength[number] - 1);
}

inline std::string bar(int number) {
  return "1/7*" + std::to_string(kFieldLength[number]);
}

inline const Tone kRefusal{4200, 1};

}  // namespace morvantic
