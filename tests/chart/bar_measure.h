#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/png_image.h"

// Bars found and measured in a rendered PNG by their colour, for the tests of the SVG.
namespace morvantic::chart {

struct ColourOf {
  int r, g, b;
};

inline ColourOf colourOf(const std::string& fill) {
  const auto channel = [&](std::size_t at) { return std::stoi(fill.substr(at, 2), nullptr, 16); };
  return {channel(1), channel(3), channel(5)};
}

inline int distance(const PngImage::Pixel& p, const ColourOf& c) {
  return std::abs(p.r - c.r) + std::abs(p.g - c.g) + std::abs(p.b - c.b);
}

struct MeasuredBar {
  int left = 0;
  int width = 0;
  double height = 0;
};

// The bars of one colour, left to right: the columns that hold the colour, and in the middle
// one the pixels of it from the bottom up, plus the share of the colour in the pixel above
// them (against the background beside the bar at that height).
inline std::vector<MeasuredBar> measureBars(const PngImage& image, const ColourOf& colour) {
  std::vector<bool> holds(static_cast<std::size_t>(image.width));
  for (int x = 0; x < image.width; ++x)
    for (int y = 0; y < image.height && !holds[static_cast<std::size_t>(x)]; ++y)
      holds[static_cast<std::size_t>(x)] = distance(image.at(x, y), colour) <= 3;
  std::vector<MeasuredBar> bars;
  for (int x = 0; x < image.width; ++x) {
    if (!holds[static_cast<std::size_t>(x)]) continue;
    MeasuredBar bar{x, 0, 0};
    while (x < image.width && holds[static_cast<std::size_t>(x)]) ++x, ++bar.width;
    const int middle = bar.left + bar.width / 2;
    int y = image.height - 1;
    while (y >= 0 && distance(image.at(middle, y), colour) > 3) --y;
    int full = 0;
    while (y >= 0 && distance(image.at(middle, y), colour) <= 3) --y, ++full;
    double share = 0;
    if (y >= 0) {
      const PngImage::Pixel& top = image.at(middle, y);
      const PngImage::Pixel& beside = image.at(bar.left - 2, y);
      const ColourOf background{beside.r, beside.g, beside.b};
      const int whole = std::abs(colour.r - background.r) + std::abs(colour.g - background.g) +
                        std::abs(colour.b - background.b);
      share = whole == 0
                  ? 0
                  : std::clamp(static_cast<double>(distance(top, background)) / whole, 0.0, 1.0);
    }
    bar.height = full + share;
    bars.push_back(bar);
  }
  return bars;
}

}  // namespace morvantic::chart
