#pragma once

#include <string>

#include "platform/terminal/key_decoder.h"

namespace morvantic {

// What the program asks of the terminal's keyboard while it runs, so that modified keys come
// as keys of their own, and how it gives the terminal back. It sets nothing a terminal has
// not said it understands: it asks first, and each answer that names a mode sets it.
//
// - kitty's keyboard protocol: the "disambiguate" flag is pushed onto the keyboard stack of
//   the screen the program draws on, and popped before it leaves that screen.
// - xterm's modifyOtherKeys, where kitty's protocol is not spoken: level 1, which sends Ctrl,
//   Alt and Shift with Enter and Tab as sequences (level 2 would also turn Shift with a
//   letter, and Ctrl-C, into sequences). The level the terminal answered is restored.
// - xterm's metaSendsEscape (private mode 1036): Alt sends Esc before its key, so that Alt-0
//   is Esc and 0. The state the terminal answered is restored.
class KeyboardModes {
 public:
  // The questions for a terminal just taken over. The last one asks for the device
  // attributes, which every terminal answers after the others, so that its answer says that
  // no more answers are coming.
  std::string questions();
  // What to send the terminal for one of its answers.
  std::string answer(const TerminalReport& report);
  // Whether questions were asked whose answers have not all come.
  bool awaitingAnswers() const { return awaiting_; }
  // Whether the terminal sends its keys in kitty's protocol now.
  bool kittyKeys() const { return kittyPushed_; }
  // What gives every mode set back as the terminal had it. Answers that come later set
  // nothing until the questions are asked again.
  std::string undo();

 private:
  bool asked_ = false;
  bool awaiting_ = false;
  bool kittyPushed_ = false;
  bool otherKeysSet_ = false;
  long userOtherKeys_ = -1;  // -1: the terminal did not say; its initial level is restored
  bool metaSet_ = false;
  bool userMetaSendsEscape_ = false;
};

}  // namespace morvantic
