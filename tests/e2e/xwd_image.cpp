/*
 * Turns an XWD dump into 0xRRGGBB pixels. `readXwd` checks the format and the sizes first, then
 * reads each pixel with `word` and splits it by the header's colour masks with `channel`. `word`
 * checks no bounds itself, so those size checks must stay ahead of the loops.
 */
#include "e2e/xwd_image.h"

#include <bit>

namespace morvantic::e2e {

namespace {

// The header's fields that matter, by their place among its 32-bit big-endian words.
enum Field {
  kHeaderSize = 0,
  kVersion = 1,
  kFormat = 2,
  kWidth = 4,
  kHeight = 5,
  kByteOrder = 7,
  kBitsPerPixel = 11,
  kBytesPerLine = 12,
  kRedMask = 14,
  kGreenMask = 15,
  kBlueMask = 16,
  kColours = 19,
  kFields = 25,
};
constexpr std::uint32_t kZPixmap = 2;
constexpr std::size_t kColourEntrySize = 12;

std::uint32_t word(std::string_view bytes, std::size_t at, bool bigEndian) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // Bytes are taken from the most significant down: 07 00 00 00 is 7 when little-endian, read
    // from offset 3 back to 0.
    const auto byte = static_cast<std::uint8_t>(bytes[at + (bigEndian ? i : 3 - i)]);
    value = (value << 8) | byte;
  }
  return value;
}

// The mask's bits of the pixel, as eight bits.
std::uint32_t channel(std::uint32_t pixel, std::uint32_t mask) {
  // An empty mask would give a shift of 32 below, which is undefined for this type.
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const std::uint32_t value = (pixel & mask) >> shift;
  const int bits = std::popcount(mask);
  // A five-bit mask 0xF800 with all its bits set gives 31, then 31 << 3 = 248.
  return bits >= 8 ? value >> (bits - 8) : value << (8 - bits);
}

}  // namespace

std::optional<Image> readXwd(std::string_view file) {
  if (file.size() < kFields * 4) return std::nullopt;
  auto field = [&](Field f) { return word(file, static_cast<std::size_t>(f) * 4, true); };
  if (field(kVersion) != 7 || field(kFormat) != kZPixmap || field(kBitsPerPixel) != 32)
    return std::nullopt;
  Image image;
  image.width = static_cast<int>(field(kWidth));
  image.height = static_cast<int>(field(kHeight));
  const std::size_t bytesPerLine = field(kBytesPerLine);
  // The pixels follow the header and the colour table: a header of 104 bytes and 256 entries put
  // them at 104 + 3072 = 3176.
  const std::size_t data = field(kHeaderSize) + field(kColours) * kColourEntrySize;
  const bool bigEndian = field(kByteOrder) == 1;
  // Lines may be padded, so the stride can exceed four bytes per pixel but not fall short of it.
  if (image.width <= 0 || image.height <= 0 || bytesPerLine < std::size_t{4} * image.width ||
      data + bytesPerLine * static_cast<std::size_t>(image.height) > file.size())
    return std::nullopt;
  image.pixels.reserve(static_cast<std::size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) {
      const std::uint32_t pixel =
          word(file, data + y * bytesPerLine + x * std::size_t{4}, bigEndian);
      image.pixels.push_back(channel(pixel, field(kRedMask)) << 16 |
                             channel(pixel, field(kGreenMask)) << 8 |
                             channel(pixel, field(kBlueMask)));
    }
  return image;
}

}  // namespace morvantic::e2e
