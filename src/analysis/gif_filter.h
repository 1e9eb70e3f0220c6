#pragma once

#include <string_view>

#include "platform/core/byte_bits.h"

namespace morvantic {

// The answer asks to leave GIF files out when, with a to z as capitals, it is "Y".
bool excludesGif(std::string_view answer);

// The byte every GIF mark begins with: a line without one holds no mark.
inline constexpr char kGifMarkLead = '.';

namespace detail {
inline bool isGifMarkAt(const char* point) {
  return point[1] == 'G' && point[2] == 'I' && point[3] == 'F';
}
}  // namespace detail

// Whether the line holds ".GIF" anywhere, in capitals exactly. The points of the line are
// found 16 bytes at a time, and only they are looked at further. Inline: it runs for every
// listing line when GIF files are left out.
inline bool containsGifMark(std::string_view line) {
  if (line.size() < 4) return false;
  const char* const first = line.data();
  const char* const lastPlace = first + line.size() - 4;  // the last place a mark may begin
  const char* p = first;
  if (line.size() >= 16) {
    for (;; p += 16) {
      // The last step is the line's last 16 bytes; the places it shares with the step before
      // were looked at there.
      unsigned skipped = 0;
      if (p > first + line.size() - 16) {
        const char* const last = first + line.size() - 16;
        skipped = static_cast<unsigned>(p - last);
        p = last;
      }
      unsigned points = byteBits16(p, kGifMarkLead) >> skipped << skipped;
      while (points != 0) {
        const char* const point = p + __builtin_ctz(points);
        if (point <= lastPlace && detail::isGifMarkAt(point)) return true;
        points &= points - 1;
      }
      if (p + 16 >= first + line.size()) return false;
    }
  }
  for (; p <= lastPlace; ++p)
    if (*p == kGifMarkLead && detail::isGifMarkAt(p)) return true;
  return false;
}

}  // namespace morvantic
