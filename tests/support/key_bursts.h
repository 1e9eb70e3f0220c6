#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace morvantic {

// Every key in a burst of bytes that arrived together, the escape delay having passed after
// them, as the terminal's key read takes them one by one. Swallowed sequences give no key.
inline std::vector<std::string> decodeBurst(const KeyDecoder& decoder, std::string_view bytes) {
  std::vector<std::string> keys;
  while (!bytes.empty()) {
    const DecodedKey decoded = decoder.decode(bytes, true);
    if (!decoded.key.code.empty()) keys.push_back(consoleCode(decoded.key));
    bytes.remove_prefix(decoded.length);
  }
  return keys;
}

}  // namespace morvantic
