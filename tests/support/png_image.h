/*
 * Turns a PNG file into RGBA pixels in memory. The reader walks the file's chunks, keeps the
 * header fields and joins the compressed pieces, then inflates them with zlib in one call. The
 * filters are undone in place in that buffer before its samples are expanded to pixels. The filter
 * byte in front of each row stays there to the end, so both passes step by the row's bytes plus
 * one.
 */
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace morvantic {

// The pixels of a PNG file of 8-bit RGB or RGBA without interlacing (what rsvg-convert writes),
// as RGBA rows. Enough of the format for tests that measure a rendered picture.
struct PngImage {
  struct Pixel {
    int r = 0, g = 0, b = 0, a = 0;
    bool operator==(const Pixel&) const = default;
  };

  int width = 0;
  int height = 0;
  std::vector<Pixel> pixels;  // row by row from the top

  // Does no range check: x must be below width and y below height. With a width of 10, (3, 2) is
  // pixel 23.
  const Pixel& at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

namespace png_detail {

// The step through unsigned char matters where char is signed: a byte of 0xFF would otherwise
// widen to a value with all its upper bits set. The caller sees to it that four bytes are there.
inline std::uint32_t bigEndian(const std::string& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) << 24 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3]));
}

// Picks the neighbour nearest to left + up - upLeft, ties going to left, then up. For 10, 20 and
// 12 the estimate is 18, the distances are 8, 2 and 6, and up is taken.
inline int paeth(int left, int up, int upLeft) {
  const int p = left + up - upLeft;
  const int pa = std::abs(p - left), pb = std::abs(p - up), pc = std::abs(p - upLeft);
  return pa <= pb && pa <= pc ? left : pb <= pc ? up : upLeft;
}

// Undoes the filter of each row in place; false for an unknown filter type.
inline bool unfilter(std::vector<unsigned char>& data, std::size_t rowBytes, std::size_t rows,
                     std::size_t pixelBytes) {
  for (std::size_t y = 0; y < rows; ++y) {
    unsigned char* row = data.data() + y * (rowBytes + 1);
    const unsigned char* above = y == 0 ? nullptr : row - (rowBytes + 1);
    const int type = row[0];
    for (std::size_t i = 1; i <= rowBytes; ++i) {
      // Going left to right, the byte one pixel back is already restored. The first pixel has
      // none, so with 3 bytes a pixel, i = 1 to 3 take 0 and i = 4 reads row[1].
      const int left = i > pixelBytes ? row[i - pixelBytes] : 0;
      const int up = above != nullptr ? above[i] : 0;
      const int upLeft = above != nullptr && i > pixelBytes ? above[i - pixelBytes] : 0;
      int add = 0;
      switch (type) {
        case 0:
          break;
        case 1:
          add = left;
          break;
        case 2:
          add = up;
          break;
        case 3:
          add = (left + up) / 2;
          break;
        case 4:
          add = paeth(left, up, upLeft);
          break;
        default:
          return false;
      }
      // The sum wraps modulo 256: 200 + 100 gives 44.
      row[i] = static_cast<unsigned char>(row[i] + add);
    }
  }
  return true;
}

}  // namespace png_detail

// Reads the file; nothing when it is not a PNG of the kinds above.
inline std::optional<PngImage> readPng(const std::string& path) {
  using png_detail::bigEndian;
  std::ifstream in(path, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.size() < 33 || bytes.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) return std::nullopt;
  PngImage image;
  int colourType = -1;
  std::string compressed;
  // A chunk takes 12 bytes besides its data: length, type and a closing checksum.
  for (std::size_t at = 8; at + 12 <= bytes.size();) {
    const std::uint32_t length = bigEndian(bytes, at);
    const std::string type = bytes.substr(at + 4, 4);
    if (at + 12 + length > bytes.size()) return std::nullopt;
    if (type == "IHDR") {
      image.width = static_cast<int>(bigEndian(bytes, at + 8));
      image.height = static_cast<int>(bigEndian(bytes, at + 12));
      colourType = static_cast<unsigned char>(bytes[at + 17]);
      if (bytes[at + 16] != 8 || bytes[at + 20] != 0) return std::nullopt;  // depth, interlace
    } else if (type == "IDAT") {
      // The pieces form a single zlib stream cut at arbitrary points, so none can be inflated
      // alone.
      compressed += bytes.substr(at + 8, length);
    }
    at += 12 + length;
  }
  // Also refuses a file without a header chunk, as the type is then still -1.
  if (colourType != 2 && colourType != 6) return std::nullopt;
  const std::size_t pixelBytes = colourType == 6 ? 4 : 3;
  const auto width = static_cast<std::size_t>(image.width);
  const auto height = static_cast<std::size_t>(image.height);
  const std::size_t rowBytes = width * pixelBytes;
  std::vector<unsigned char> data(height * (rowBytes + 1));
  uLongf size = static_cast<uLongf>(data.size());
  // The size goes in as the buffer's room and comes back as the bytes written, so a picture with
  // too few rows is refused too. A 2 by 2 RGB picture must give exactly 14 bytes.
  if (uncompress(data.data(), &size, reinterpret_cast<const Bytef*>(compressed.data()),
                 static_cast<uLong>(compressed.size())) != Z_OK ||
      size != data.size() || !png_detail::unfilter(data, rowBytes, height, pixelBytes))
    return std::nullopt;
  image.pixels.reserve(width * height);
  for (std::size_t y = 0; y < height; ++y)
    for (std::size_t x = 0; x < width; ++x) {
      const unsigned char* p = data.data() + y * (rowBytes + 1) + 1 + x * pixelBytes;
      image.pixels.push_back({p[0], p[1], p[2], pixelBytes == 4 ? p[3] : 255});
    }
  return image;
}

}  // namespace morvantic
