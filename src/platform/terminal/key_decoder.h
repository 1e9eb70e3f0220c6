#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace morvantic {

struct DecodedKey {
  // Bytes taken from the front of the input; 0 when they begin a sequence that is not
  // complete yet, and more bytes are to be awaited.
  std::size_t length = 0;
  // The key code (see keys.h); empty when the bytes stand for no key this program knows,
  // such as an unknown escape sequence or a character code page 437 does not have.
  std::string key;
};

// Turns the bytes a terminal sends into the console's key codes. It knows the sequences of
// the xterm family and of the Linux console; a terminal's own description may add more.
class KeyDecoder {
 public:
  // A sequence (starting with Esc) for a key, tried before the common ones.
  void addSequence(std::string bytes, std::string key);

  // Decodes the key at the front of the bytes (not empty). With burstEnded, no more bytes
  // came within the escape delay, so an incomplete sequence is settled: a lone Esc is the
  // Esc key, anything longer is swallowed.
  DecodedKey decode(std::string_view bytes, bool burstEnded) const;

 private:
  std::vector<std::pair<std::string, std::string>> sequences_;
};

}  // namespace morvantic
