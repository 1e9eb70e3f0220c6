// Feeds arbitrary terminal bytes to the key decoder, as the terminal hands them over, and checks
// what holds for every input:
// - a settled burst (no more bytes within the escape delay) is always used up, key by key,
//   each step taking at least one byte and never more than it was given;
// - a key decided while more bytes may still come does not change when they do come;
// - a key code is a byte, or a NUL and a scan code, and its modifier bits are 0 to 63; the
//   console's code of a modified key adds one byte of them;
// - a key that stands for a signal, and an answer of the terminal, have no key code.
//
// Input: one byte whose low four bits say how many bytes at the end are the bytes that come
// later and whose bit 4 says whether the terminal speaks kitty's keyboard protocol, two sequences
// that a terminal's description adds (each up to its first NUL), then the burst.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/terminal/key_decoder.h"

namespace {

void check(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "key decoder: %s\n", what);
  std::abort();
}

void checkKeyCode(const morvantic::DecodedKey& decoded) {
  const morvantic::KeyPress& key = decoded.key;
  check(key.code.empty() || (decoded.signal == 0 && !decoded.report),
        "a signal or an answer with a key code");
  if (key.code.empty()) {
    check(key.modifiers == 0, "modifiers without a key");
    return;
  }
  const std::size_t plain = key.code[0] == '\0' ? 2U : 1U;
  check(key.code.size() == plain, "a key code is a byte or NUL and a scan code");
  check(key.modifiers >= 0 && key.modifiers <= 63, "modifier bits beyond the six");
  const std::string console = morvantic::consoleCode(key);
  check(console.size() == plain + (key.modifiers != 0 ? 1U : 0U), "a console code of its own");
}

std::string_view takeUpToNul(std::string_view& input) {
  const std::size_t end = input.find('\0');
  const std::string_view part = input.substr(0, end);
  input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
  return part;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t laterLength = std::min<std::size_t>(data[0] & 0x0F, input.size());

  morvantic::KeyDecoder decoder;
  decoder.setKittyKeys((data[0] & 0x10) != 0);
  for (int added = 0; added < 2 && !input.empty(); ++added) {
    const std::string_view sequence = takeUpToNul(input);
    if (sequence.size() >= 2 && sequence[0] == '\x1b')
      decoder.addSequence(std::string(sequence), "\t");
  }
  const std::string_view later = input.substr(input.size() - std::min(laterLength, input.size()));
  const std::string_view burst = input.substr(0, input.size() - later.size());

  std::string_view rest = burst;
  while (!rest.empty()) {
    const morvantic::DecodedKey waiting = decoder.decode(rest, false);
    check(waiting.length <= rest.size(), "a key longer than its bytes");
    checkKeyCode(waiting);
    if (waiting.length > 0) {
      const morvantic::DecodedKey extended =
          decoder.decode(std::string(rest) + std::string(later), false);
      check(extended.length == waiting.length && extended.key == waiting.key &&
                extended.signal == waiting.signal && extended.report == waiting.report,
            "a decided key changed when more bytes came");
    }
    const morvantic::DecodedKey settled = decoder.decode(rest, true);
    check(settled.length >= 1 && settled.length <= rest.size(), "a settled burst not used up");
    checkKeyCode(settled);
    if (waiting.length > 0)
      check(settled.length == waiting.length && settled.key == waiting.key &&
                settled.signal == waiting.signal && settled.report == waiting.report,
            "a decided key changed when the burst ended");
    rest.remove_prefix(settled.length);
  }
  return 0;
}
