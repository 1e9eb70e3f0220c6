/*
 * Drives the form of a running session through its keys, and handles the files that a run reads
 * and writes. The form steps build on each other: submitForm goes through fillForm, which waits on
 * the captured screen before and after typing. On the file side, copyTestData passes bytes from
 * testData to writeBytes unchanged. withoutDate and openingLines meet at kDatePlaceholder, so a
 * finished report can be compared with fixed text although each run stamps its own time.
 */
#include "e2e/run_steps.h"

#include <ctime>
#include <fstream>
#include <iterator>
#include <regex>

#include "e2e/screen_checks.h"

namespace morvantic::e2e {

::testing::AssertionResult fillForm(const TmuxSession& session, const FormAnswers& answers) {
  // Keys typed before the form waits would be read all the same; waiting keeps a failure
  // to start apart from a failure to edit.
  if (!session.waitFor(showsForm))
    return ::testing::AssertionFailure() << "the form did not come up\n"
                                         << session.capture().dump();
  session.sendText(answers.listing);
  session.sendKeys({"Tab"});
  session.sendText(answers.report);
  session.sendKeys({"Tab"});
  if (!answers.excludeGif.empty()) session.sendText(answers.excludeGif);
  // Field 3 carries the bar once every key before has been handled.
  if (!session.waitFor([&](const PaneScreen& s) {
        return s.cursorRow == 7 && s.cursorColumn == 43 &&
               s.at(7, 43).background == kHighlightColours.background;
      }))
    return ::testing::AssertionFailure() << "the bar did not reach field 3\n"
                                         << session.capture().dump();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult submitForm(const TmuxSession& session, const FormAnswers& answers) {
  // A failed fill returns before F10 is sent, so a half-filled form is not submitted and the
  // message names the step that failed.
  if (auto filled = fillForm(session, answers); !filled) return filled;
  session.sendKeys({"F10"});
  return ::testing::AssertionSuccess();
}

std::string readBytes(const std::filesystem::path& path) {
  // A file that cannot be opened reads as an empty string, without an error of its own.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::set<std::string> entriesOf(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.insert(entry.path().lexically_relative(folder).generic_string());
  return names;
}

void writeBytes(const std::filesystem::path& path, std::string_view bytes) {
  // The temporary stream closes at the end of this statement, so the bytes can be read back once
  // the call returns. An existing file is replaced.
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string testData(std::string_view name) {
  const std::filesystem::path path = std::filesystem::path(MORVANTIC_TEST_DATA) / name;
  // A missing file is recorded as a failure here, because readBytes would only give an empty
  // string. The check is non-fatal: a function that returns a value cannot use ASSERT_TRUE.
  EXPECT_TRUE(std::filesystem::exists(path)) << path;
  return readBytes(path);
}

void copyTestData(std::string_view name, const std::filesystem::path& folder,
                  std::string_view hostName) {
  writeBytes(folder / hostName, testData(name));
}

namespace {

std::string localDate(std::time_t when) {
  char text[16];
  std::tm parts{};
  localtime_r(&when, &parts);
  std::strftime(text, sizeof text, "%m-%d-%Y", &parts);
  return text;
}

}  // namespace

std::string withoutDate(const std::string& report, std::string_view target) {
  const std::size_t first = report.find("\r\n");
  // A missing first line end is passed on as npos, so the one test below covers both searches.
  const std::size_t second = first == std::string::npos ? first : report.find("\r\n", first + 2);
  if (second == std::string::npos) {
    ADD_FAILURE() << "the report has no second line";
    return report;
  }
  // With the target REPORT.TXT, the first line end is at 30 and the second at 79, so the title is
  // the 79 - 30 - 2 = 47 characters from 32: a prefix of 28 and a stamp of 19.
  const std::string title = report.substr(first + 2, second - first - 2);
  const std::string prefix = "Analysis of " + std::string(target) + "   -  ";
  static const std::regex dateAndTime("(\\d\\d-\\d\\d-\\d{4}) ([01]\\d|2[0-3]):[0-5]\\d:[0-5]\\d");
  std::smatch match;
  // substr throws when its start lies past the end, so the start is capped. A title shorter than
  // the prefix gives an empty stamp and fails the match below. The stamp needs a name because
  // match points into it.
  const std::string stamp = title.substr(std::min(prefix.size(), title.size()));
  if (title.rfind(prefix, 0) != 0 || !std::regex_match(stamp, match, dateAndTime)) {
    ADD_FAILURE() << "title line \"" << title << "\" is not \"" << prefix
                  << "MM-DD-YYYY HH:MM:SS\"";
    return report;
  }
  // The run took place just now: the date is today's (or yesterday's, just after midnight).
  const std::time_t now = std::time(nullptr);
  // A report stamped 23:59:50 still passes when checked at 00:00:30, since now - 60 falls on the
  // day before.
  EXPECT_TRUE(match[1] == localDate(now) || match[1] == localDate(now - 60))
      << "the date " << match[1] << " is not today's";
  return report.substr(0, first + 2) + prefix + std::string(kDatePlaceholder) +
         report.substr(second);
}

std::string openingLines(std::string_view target) {
  const std::string title =
      "Analysis of " + std::string(target) + "   -  " + std::string(kDatePlaceholder);
  // The empty last entry becomes a bare CR LF, the blank line that closes the opening.
  return crlfLines(
      {"Analysis Created By: Morvantic", title, "Files dated other than 1990 through 1993:", ""});
}

std::string crlfLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) (text += line) += "\r\n";
  return text;
}

}  // namespace morvantic::e2e
