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
//
// Besides, it asks for the cursor's style, which the program changes and gives back.
//
// The device attributes are asked first, since every terminal answers them. The other
// questions follow only where they show a VT220 or a later class: a terminal of the VT100
// class may take them for settings of its own (st takes the question for modifyOtherKeys for
// an underline, and the one for kitty's flags for a return to the saved cursor position).
class KeyboardModes {
 public:
  // The first question, for a terminal just taken over.
  std::string questions();
  // What to send the terminal for one of its answers: the further questions after the first
  // answer where they are to be asked, ending in the device attributes again, whose answer
  // says that no more answers are coming; or what an answer sets.
  std::string answer(const TerminalReport& report);
  // The terminal is about to be given back: an answer still to come asks nothing further.
  void askNoFurther() { asksFurther_ = false; }
  // Whether questions were asked whose answers have not all come.
  bool awaitingAnswers() const { return stage_ == Stage::Attributes || stage_ == Stage::Modes; }
  // Whether the terminal sends its keys in kitty's protocol now.
  bool kittyKeys() const { return kittyPushed_; }
  // The cursor's style as the terminal reported it when asked ("Esc [ n SP q"), or -1 where
  // it did not report one.
  long cursorStyle() const { return cursorStyle_; }
  // What gives every mode set back as the terminal had it. Answers that come later set
  // nothing until the questions are asked again.
  std::string undo();

 private:
  enum class Stage { NotAsked, Attributes, Modes, Answered };
  Stage stage_ = Stage::NotAsked;
  bool asksFurther_ = true;
  bool kittyPushed_ = false;
  bool otherKeysSet_ = false;
  long userOtherKeys_ = -1;  // -1: the terminal did not say; its initial level is restored
  bool metaSet_ = false;
  bool userMetaSendsEscape_ = false;
  long cursorStyle_ = -1;
};

}  // namespace morvantic
