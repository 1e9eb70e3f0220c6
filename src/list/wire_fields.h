#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace morvantic::list {

// The fields of what the lister and its children send each other (records, jobs): numbers in
// the machine's own order, since both ends are the same program, and texts after their length.
template <typename Number>
void appendNumber(std::string& out, Number number) {
  char bytes[sizeof number];
  std::memcpy(bytes, &number, sizeof number);
  out.append(bytes, sizeof number);
}

inline void appendText(std::string& out, std::string_view text) {
  appendNumber(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

// Reads the fields one after another; a field that is not all there fails.
class Fields {
 public:
  explicit Fields(std::string_view bytes) : rest_(bytes) {}
  template <typename Number>
  bool number(Number& number) {
    if (rest_.size() < sizeof number) return false;
    rest_.copy(reinterpret_cast<char*>(&number), sizeof number);
    rest_.remove_prefix(sizeof number);
    return true;
  }
  bool text(std::string_view& text) {
    std::uint32_t size = 0;
    if (!number(size) || rest_.size() < size) return false;
    text = rest_.substr(0, size);
    rest_.remove_prefix(size);
    return true;
  }
  std::string_view rest() const { return rest_; }

 private:
  std::string_view rest_;
};

}  // namespace morvantic::list
