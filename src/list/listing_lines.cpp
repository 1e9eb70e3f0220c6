#include "list/listing_lines.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "analysis/line_fields.h"
#include "platform/core/failure.h"

namespace morvantic::list {

namespace {

constexpr std::string_view kLineEnd = "\r\n";
// Where a heading's or a count's value goes when its plain place would be read as a date:
// behind the year's columns (30-31), so that every column the analysis reads is blank.
constexpr std::size_t kSafeColumn = 32;

void appendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10);
  out += static_cast<char>('0' + value % 10);
}

// The number right-aligned in a field of the width (wider when the number needs it).
void appendRightAligned(std::string& out, std::uint64_t value, std::size_t width) {
  std::array<char, 24> digits{};
  const auto result = std::to_chars(digits.data(), digits.data() + digits.size(), value);
  const auto length = static_cast<std::size_t>(result.ptr - digits.data());
  if (length < width) out.append(width - length, ' ');
  out.append(digits.data(), length);
}

// The prefix and the value as one line, or, when the analysis would read that as a file or
// fail on it, the value moved behind blanks to kSafeColumn.
std::string noFileLine(std::string_view prefix, std::string_view value) {
  std::string line(prefix);
  line += value;
  if (!readsAsNoFile(line)) {
    line.assign(prefix);
    while (!line.empty() && line.back() == ' ') line.pop_back();
    line.resize(kSafeColumn - 1, ' ');
    const std::size_t first = value.find_first_not_of(' ');
    if (first != std::string_view::npos) line += value.substr(first);
  }
  line += kLineEnd;
  return line;
}

}  // namespace

bool misreadsAsTabulatedYear(int year) {
  return twoDigitYear(year) >= 90 && twoDigitYear(year) <= 93 && (year < 1990 || year > 1993);
}

void appendFileRow(std::string& out, std::string_view name, std::int64_t size,
                   const RowDate& date) {
  constexpr std::size_t kNameWidth = 12;
  constexpr std::size_t kSizeWidth = 10;  // columns 13-22
  out += name.substr(0, kNameWidth);
  if (name.size() < kNameWidth) out.append(kNameWidth - name.size(), ' ');
  appendRightAligned(out, static_cast<std::uint64_t>(size), kSizeWidth);
  out += ' ';
  appendTwoDigits(out, date.month);
  out += '-';
  appendTwoDigits(out, date.day);
  out += '-';
  appendTwoDigits(out, twoDigitYear(date.year));
  out += "  ";
  const int hour = date.hour % 12 == 0 ? 12 : date.hour % 12;
  out += hour < 10 ? ' ' : static_cast<char>('0' + hour / 10);
  out += static_cast<char>('0' + hour % 10);
  out += ':';
  appendTwoDigits(out, date.minute);
  out += date.hour < 12 ? 'a' : 'p';
  out += kLineEnd;
}

std::string driveFormOf(std::string_view hostPath) {
  std::string form = "C:";
  std::size_t start = 0;
  for (;;) {
    while (start < hostPath.size() && hostPath[start] == '/') ++start;
    if (start == hostPath.size()) break;
    const std::size_t end = std::min(hostPath.find('/', start), hostPath.size());
    form += '\\';
    form += folderPartName(hostPath.substr(start, end - start));
    start = end;
  }
  if (form.size() == 2) form += '\\';
  return form;
}

std::string subfolderForm(std::string_view folderForm, std::string_view hostName) {
  std::string form(folderForm);
  appendFolderPart(form, hostName);
  return form;
}

void appendFolderPart(std::string& folderForm, std::string_view hostName) {
  if (folderForm.empty() || folderForm.back() != '\\') folderForm += '\\';
  folderForm += folderPartName(hostName);
}

std::string archiveFormOf(std::string_view folderForm, std::string_view hostName) {
  std::string form(folderForm);
  if (form.empty() || form.back() != '\\') form += '\\';
  form += listedName(hostName);
  return form;
}

std::string archiveFormOf(std::string_view hostPath) {
  const std::size_t slash = hostPath.find_last_not_of('/');
  const std::string_view path = hostPath.substr(0, slash == std::string_view::npos ? 0 : slash + 1);
  const std::size_t parent = path.rfind('/');
  if (parent == std::string_view::npos) return driveFormOf(hostPath);
  return archiveFormOf(driveFormOf(path.substr(0, parent)), path.substr(parent + 1));
}

std::string headingLine(std::string_view folderForm) {
  return noFileLine("Directory of ", folderForm);
}

std::string countLine(std::uint64_t files, std::uint64_t bytes) {
  std::string prefix;
  appendRightAligned(prefix, files, 9);
  prefix += " file(s) ";
  std::string value;
  appendRightAligned(value, bytes, 10);
  value += " bytes";
  return noFileLine(prefix, value);
}

std::string totalHeadingLine() {
  return noFileLine("Total files listed:", "");
}

std::string blankLine() {
  return std::string(kLineEnd);
}

bool readsAsNoFile(std::string_view line) {
  // The analysis's own decoding decides, so that no rule of it has to be repeated here.
  try {
    return !isAccepted(decodeLineFields(line));
  } catch (const Failure&) {
    return false;
  }
}

}  // namespace morvantic::list
