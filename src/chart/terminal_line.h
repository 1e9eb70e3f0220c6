#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace morvantic::chart {

// The columns a line of UTF-8 text takes on a terminal (every character here takes one).
inline std::size_t columnsOf(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) columns += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
  return columns;
}

// One output line, its colours switched only where they change.
class Line {
 public:
  explicit Line(bool colour) : colour_(colour) {}

  Line& put(std::string_view text, std::string_view colour = {}) {
    if (!colour_) colour = {};
    if (colour != current_) {
      if (!current_.empty()) text_ += "\x1b[0m";
      text_ += colour;
      current_ = colour;
    }
    text_ += text;
    return *this;
  }
  // The text right-aligned in `width` columns.
  Line& label(const std::string& text, std::size_t width) {
    const std::size_t columns = columnsOf(text);
    return put(std::string(width > columns ? width - columns : 0, ' ') + text);
  }
  // The line with its trailing blanks cut and its colour reset.
  std::string finish() {
    put("", {});
    while (!text_.empty() && text_.back() == ' ') text_.pop_back();
    return text_ + "\n";
  }

 private:
  bool colour_;
  std::string_view current_;
  std::string text_;
};

}  // namespace morvantic::chart
