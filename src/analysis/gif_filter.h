#pragma once

#include <string_view>

namespace morvantic {

// The answer asks to leave GIF files out when, with a to z as capitals, it is "Y".
bool excludesGif(std::string_view answer);

// Whether the line holds ".GIF" anywhere, in capitals exactly.
bool containsGifMark(std::string_view line);

}  // namespace morvantic
