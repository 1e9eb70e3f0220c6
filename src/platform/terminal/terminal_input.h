#pragma once

#include <functional>
#include <string>

#include "platform/terminal/key_decoder.h"

namespace morvantic {

// The bytes the terminal sends on standard input, waited for in poll() and taken apart by the
// key decoder: the keys for the form, and besides them the terminal's answers to the program's
// questions and the keys that stand for signals, both acted on as they come.
class TerminalInput {
 public:
  using ReportHandler = std::function<void(const TerminalReport&)>;
  using Settle = std::function<void()>;

  explicit TerminalInput(ReportHandler onReport) : onReport_(std::move(onReport)) {}

  KeyDecoder& decoder() { return decoder_; }

  // The next key: "" once a signal that ends the run has come (or the terminal hung up,
  // which counts as SIGHUP), or, without mayWait, when no key is waiting. settle runs after
  // every wait and after a key that raised a signal, so that a stop is acted on at once.
  std::string readKey(bool mayWait, const Settle& settle);
  // Takes what the terminal has sent, without waiting, and acts on the answers and signal keys
  // in it; the keys stay for readKey.
  void takeWaiting();
  // Waits until done() holds, or timeoutMs have passed, acting on what comes; the keys stay.
  // It waits also once a signal has come that ends the run (the terminal is given back then).
  void waitUntil(const std::function<bool()>& done, int timeoutMs);
  // The row in the terminal's report of its cursor position ("Esc [ row ; column R"), asked
  // for just before: 0 when none comes within timeoutMs. What comes meanwhile is dropped.
  int awaitCursorRow(int timeoutMs);

 private:
  enum class Wait { Ready, Nothing, Interrupted };
  // Waits up to timeoutMs (-1: without limit) for bytes and takes them. Interrupted: the
  // terminal hung up, or (with signalsEnd) a signal that ends the run came.
  Wait fill(int timeoutMs, bool signalsEnd = true);
  // Acts on an answer or a signal key; false for a key.
  bool actOn(const DecodedKey& decoded);
  void actOnReportsAndSignals();

  KeyDecoder decoder_;
  std::string pending_;
  int cursorRow_ = 0;  // the row of the cursor position report awaited, once it came
  ReportHandler onReport_;
};

}  // namespace morvantic
