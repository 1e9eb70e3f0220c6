/*
 * Splits a typed path into folders, a number of levels to climb and a final part, and decides
 * whether that final part names a device. parseTypedName first refuses names as a whole, then
 * walks the parts from left to right, resolving ".." against the folders collected so far. It
 * keeps parts as typed; cutting to 8.3 and comparing without case are separate steps.
 */
#include "platform/files/file_names.h"

#include <algorithm>
#include <array>

#include "platform/core/failure.h"

namespace morvantic {

namespace {

constexpr std::size_t kLongestTypedName = 129;

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upperCased(std::string_view text) {
  std::string result(text);
  std::transform(result.begin(), result.end(), result.begin(), upper);
  return result;
}

bool isLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The device names that are refused when a colon follows their fourth character.
bool isColonDevice(std::string_view typed) {
  static constexpr std::array<std::string_view, 9> kNames = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                             "LPT1", "LPT2", "LPT3", "PIPE"};
  // Text may follow the colon: "com1:9600" matches too, and so fails with 68 before its colon can
  // count as a forbidden byte.
  if (typed.size() < 5 || typed[4] != ':') return false;
  const std::string head = upperCased(typed.substr(0, 4));
  return std::find(kNames.begin(), kNames.end(), head) != kNames.end();
}

bool isForbiddenByte(char c) {
  // Without the cast, bytes from 128 up would be negative where char is signed, and be refused as
  // control codes.
  if (static_cast<unsigned char>(c) < 32) return true;
  constexpr std::string_view kForbidden = "\"+,:;<=>[]|*?";
  return kForbidden.find(c) != std::string_view::npos;
}

bool isSeparator(char c) {
  return c == '\\' || c == '/';
}

void checkPart(std::string_view part) {
  // The part must not be empty, since front() needs a first character; parseTypedName rules that
  // out before calling.
  if (part.front() == '.') fail(FailureCode::BadFileName);  // "." and ".." never get here
  if (std::count(part.begin(), part.end(), '.') > 1) fail(FailureCode::BadFileName);
}

DeviceName deviceNamed(std::string_view part) {
  // With no point, find gives npos and substr takes the whole part. An empty part matches no
  // device and gives none.
  const std::string base = upperCased(part.substr(0, part.find('.')));
  if (base == "LPT1" || base == "LPT2" || base == "LPT3" || base == "PRN")
    return DeviceName::printer;
  if (base == "NUL") return DeviceName::null;
  static constexpr std::array<std::string_view, 10> kUnavailable = {
      "CON", "AUX", "COM1", "COM2", "COM3", "COM4", "KYBD", "SCRN", "CONS", "PIPE"};
  if (std::find(kUnavailable.begin(), kUnavailable.end(), base) != kUnavailable.end())
    return DeviceName::unavailable;
  return DeviceName::none;
}

}  // namespace

bool sameButForCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return upper(x) == upper(y); });
}

std::string normalisedPart(std::string_view part) {
  // Without this, "." would be cut to an empty name.
  if (part == "." || part == "..") return std::string(part);
  const std::string text = upperCased(part);
  const std::size_t dot = text.find('.');
  std::string name, extension;
  if (dot == std::string::npos) {
    name = text.substr(0, 8);
    // The size test is needed because substr throws when it starts past the end. "longfilename"
    // becomes "LONGFILE.NAM".
    if (text.size() > 8) extension = text.substr(8, 3);
  } else {
    // "report2024.text" becomes "REPORT20.TEX", and "data." loses its point, as its extension is
    // empty.
    name = text.substr(0, std::min<std::size_t>(dot, 8));
    extension = text.substr(dot + 1, 3);
  }
  return extension.empty() ? name : name + "." + extension;
}

TypedName parseTypedName(std::string_view typed) {
  if (typed.empty()) fail(FailureCode::BadFileNumber);
  if (isColonDevice(typed)) fail(FailureCode::DeviceUnavailable);
  std::string_view rest = typed;
  if (typed.size() >= 2 && typed[1] == ':' && isLetter(typed[0])) {
    if (upper(typed[0]) != 'C') fail(FailureCode::DeviceUnavailable);
    rest.remove_prefix(2);
  }
  // The limit counts what was typed, whatever the host path it leads to.
  if (typed.size() > kLongestTypedName) fail(FailureCode::BadFileName);
  // The drive prefix is already gone from rest, so a colon found here is a stray one.
  if (std::any_of(rest.begin(), rest.end(), isForbiddenByte)) fail(FailureCode::BadFileName);

  TypedName name;
  name.fromRoot = !rest.empty() && isSeparator(rest.front());
  if (name.fromRoot) rest.remove_prefix(1);
  for (;;) {
    const auto end = std::find_if(rest.begin(), rest.end(), isSeparator);
    const std::string_view part(rest.begin(), end);
    const bool last = end == rest.end();
    if (part == "..") {
      // "A\..\..\X" adds A, drops it, then counts one level up; "\..\X" has nothing above the root
      // and fails.
      if (!name.folders.empty())
        name.folders.pop_back();
      else if (name.fromRoot)
        fail(FailureCode::BadFileName);
      else
        ++name.levelsUp;
    } else if (part.empty()) {
      // Only the end may be empty ("X\" or "C:" name a folder); "X\\Y" names nothing.
      if (!last) fail(FailureCode::BadFileName);
    } else if (part != ".") {
      checkPart(part);
      if (last)
        name.file = part;
      else
        name.folders.emplace_back(part);
    }
    if (last) break;
    rest.remove_prefix(static_cast<std::size_t>(end - rest.begin()) + 1);
  }
  // Only the final part is judged: "\DATA\nul.txt" is the null device whatever its folders, while
  // "PRN\X" is a file X in a folder.
  name.device = deviceNamed(name.file);
  return name;
}

}  // namespace morvantic
