#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace morvantic::e2e {

// A screenshot, as the X window dumper (xwd) writes it, pixel by pixel.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;  // 0xRRGGBB, row by row

  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Reads an XWD file of a true-colour screen of 32 bits a pixel (what Xvfb's 24-bit screens
// give); nothing for any other kind or a file cut short.
std::optional<Image> readXwd(std::string_view file);

}  // namespace morvantic::e2e
