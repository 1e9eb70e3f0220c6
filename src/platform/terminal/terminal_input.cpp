#include "platform/terminal/terminal_input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>

#include "platform/core/interrupt.h"
#include "platform/host/signals.h"

namespace morvantic {

namespace {

// How long the rest of an escape sequence may take to arrive after its Esc. Longer than a
// terminal over a slow link needs; a lone Esc does nothing in this program, so the wait costs
// nobody anything.
constexpr int kEscapeDelayMs = 50;

}  // namespace

TerminalInput::Wait TerminalInput::fill(int timeoutMs, bool signalsEnd) {
  pollfd fds[2] = {{STDIN_FILENO, POLLIN, 0}, {signalWakeDescriptor(), POLLIN, 0}};
  const int ready = ::poll(fds, 2, timeoutMs);
  if (ready < 0) {
    if (errno != EINTR) fds[0].revents = POLLERR;
  }
  if (fds[1].revents & POLLIN) drainSignalWake();
  if (signalsEnd && pendingSignal.load(std::memory_order_relaxed) != 0) return Wait::Interrupted;
  if (fds[0].revents & POLLIN) {
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count > 0) {
      pending_.append(buffer, static_cast<std::size_t>(count));
      return Wait::Ready;
    }
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) return Wait::Nothing;
  } else if ((fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) == 0) {
    return Wait::Nothing;
  }
  // End of input or an error on the terminal: it has hung up. That ends the run as the
  // hang-up signal does, instead of waiting for keys that cannot come.
  int none = 0;
  pendingSignal.compare_exchange_strong(none, SIGHUP);
  return Wait::Interrupted;
}

bool TerminalInput::actOn(const DecodedKey& decoded) {
  if (decoded.report && decoded.report->kind == TerminalReport::Kind::CursorPosition) {
    cursorRow_ = static_cast<int>(decoded.report->first);
    return true;
  }
  if (decoded.report) {
    onReport_(*decoded.report);
    return true;
  }
  if (decoded.signal != 0) {
    signalForeground(decoded.signal);
    return true;
  }
  return false;
}

void TerminalInput::actOnReportsAndSignals() {
  std::string keys;
  std::size_t at = 0;
  while (at < pending_.size()) {
    const DecodedKey decoded = decoder_.decode(std::string_view(pending_).substr(at), false);
    if (decoded.length == 0) break;  // the rest of a sequence is still to come
    if (!actOn(decoded)) keys.append(pending_, at, decoded.length);
    at += decoded.length;
  }
  pending_ = keys + pending_.substr(at);
}

void TerminalInput::takeWaiting() {
  if (fill(0) == Wait::Ready) actOnReportsAndSignals();
}

void TerminalInput::waitUntil(const std::function<bool()>& done, int timeoutMs) {
  using Clock = std::chrono::steady_clock;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return;
    const Wait wait = fill(static_cast<int>(left), false);
    if (wait == Wait::Interrupted) return;
    if (wait == Wait::Ready) actOnReportsAndSignals();
  }
}

int TerminalInput::awaitCursorRow(int timeoutMs) {
  pending_.clear();
  cursorRow_ = 0;
  decoder_.setCursorReports(true);
  waitUntil([this] { return cursorRow_ > 0; }, timeoutMs);
  decoder_.setCursorReports(false);
  pending_.clear();
  return cursorRow_;
}

std::string TerminalInput::readKey(bool mayWait, const Settle& settle) {
  for (;;) {
    if (pendingSignal.load(std::memory_order_relaxed) != 0) return {};
    if (!pending_.empty()) {
      DecodedKey decoded = decoder_.decode(pending_, false);
      if (decoded.length == 0) {
        const Wait wait = fill(kEscapeDelayMs);
        if (wait == Wait::Interrupted) return {};
        settle();
        if (wait == Wait::Ready) continue;
        if (pending_.empty()) continue;
        decoded = decoder_.decode(pending_, true);
      }
      pending_.erase(0, decoded.length);
      if (actOn(decoded)) {
        if (decoded.signal != 0) settle();
        continue;
      }
      if (!decoded.key.code.empty()) return consoleCode(decoded.key);
      continue;
    }
    const Wait wait = fill(mayWait ? -1 : 0);
    if (wait == Wait::Interrupted) return {};
    settle();
    if (wait == Wait::Ready) continue;
    // Settling may have taken bytes in (a repaint reads what came while it ran).
    if (mayWait || !pending_.empty()) continue;
    return {};
  }
}

}  // namespace morvantic
