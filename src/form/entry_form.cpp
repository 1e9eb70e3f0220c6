#include "form/entry_form.h"

#include "platform/keys.h"

namespace morvantic {

// Stand-in until the form lands: waits for F10 and returns the initial values.
void EntryForm::run(Console& console) {
  while (console.readKey() != Key::F10) {
  }
}

}  // namespace morvantic
