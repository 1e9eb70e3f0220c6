// The worked examples of README.md and the manual pages against the programs' real output:
// every block marked as checked (see marked_examples.h) must be what the program shows or
// writes today, so that a change that makes an example untrue fails here.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "docs/marked_examples.h"
#include "e2e/run_steps.h"
#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"
#include "list/archive_fixtures.h"
#include "list/disk_image_fixtures.h"
#include "list/lister_harness.h"
#include "platform/core/code_page_437.h"
#include "support/program_binary.h"
#include "support/temp_folder.h"

namespace morvantic::docs {
namespace {

using Lines = std::vector<std::string>;

// How a block is compared with the real output.
enum class Match {
  exact,
  elided,          // a line "..." stands for any run of lines
  anyFolderOrder,  // the folders' parts of a listing in any order (the host's order of entries)
};

// Every example the tests know, by its name.
const std::set<std::string> kKnownExamples = {
    "screen-form",     "screen-finished", "report-sample",  "screen-not-found",
    "screen-past-end", "screen-bad-name", "screen-code-55", "screen-code-6",
    "chart-sample",    "list-cdrom",      "list-bbs",       "list-floppies"};

std::vector<MarkedExample> allMarkedExamples() {
  std::vector<MarkedExample> examples;
  std::vector<std::filesystem::path> documents = {std::filesystem::path(MORVANTIC_SOURCE_DIR) /
                                                  "README.md"};
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::path(MORVANTIC_SOURCE_DIR) / "man"))
    if (entry.path().extension() == ".1") documents.push_back(entry.path());
  for (const auto& document : documents)
    for (MarkedExample& example : markedExamples(document)) examples.push_back(std::move(example));
  return examples;
}

// The date and time of a report's second line, which differ from run to run.
std::string withoutRunDate(const std::string& line) {
  static const std::regex kDate(R"(\d\d-\d\d-\d{4} \d\d:\d\d:\d\d)");
  return std::regex_replace(line, kDate, "MM-DD-YYYY HH:MM:SS");
}

bool matchesElided(const Lines& shown, std::size_t s, const Lines& real, std::size_t r) {
  if (s == shown.size()) return r == real.size();
  if (shown[s] == "...") {
    for (std::size_t skip = r; skip <= real.size(); ++skip)
      if (matchesElided(shown, s + 1, real, skip)) return true;
    return false;
  }
  return r < real.size() && withoutRunDate(shown[s]) == withoutRunDate(real[r]) &&
         matchesElided(shown, s + 1, real, r + 1);
}

// A listing's parts, each folder's heading with its rows and count, sorted; the total last.
std::vector<Lines> folderParts(const Lines& listing) {
  std::vector<Lines> parts(1);
  for (const std::string& line : listing) {
    if (line.rfind("Directory of", 0) == 0 || line.rfind("Total files listed:", 0) == 0)
      parts.emplace_back();
    parts.back().push_back(line);
  }
  if (parts.size() > 2) std::sort(parts.begin() + 1, parts.end() - 1);
  return parts;
}

std::string joined(const Lines& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// Checks every block marked with the name against the real lines; at least one must exist.
void expectExamplesShow(const std::string& name, const Lines& real, Match match = Match::exact) {
  int found = 0;
  for (const MarkedExample& example : allMarkedExamples()) {
    if (example.name != name) continue;
    ++found;
    const std::string where = example.document + ":" + std::to_string(example.line) + " (" + name +
                              ")\n--- the document shows:\n" + joined(example.lines) +
                              "--- the program gives:\n" + joined(real);
    switch (match) {
      case Match::exact:
        EXPECT_EQ(example.lines, real) << where;
        break;
      case Match::elided:
        EXPECT_TRUE(matchesElided(example.lines, 0, real, 0)) << where;
        break;
      case Match::anyFolderOrder:
        EXPECT_EQ(folderParts(example.lines), folderParts(real)) << where;
        break;
    }
  }
  EXPECT_GT(found, 0) << "no document shows the example " << name;
}

Lines splitLines(const std::string& text, const std::string& end) {
  Lines lines;
  for (std::size_t start = 0; start < text.size();) {
    std::size_t stop = text.find(end, start);
    if (stop == std::string::npos) stop = text.size();
    lines.push_back(text.substr(start, stop - start));
    start = stop + end.size();
  }
  return lines;
}

// The rows of the pane up to the last that shows anything, as a UTF-8 terminal shows them,
// without the blanks at their ends.
Lines screenLines(const e2e::PaneScreen& screen) {
  Lines lines;
  for (int row = 1; row <= screen.lastNonBlankRow(); ++row) {
    std::string text;
    for (unsigned char cell : screen.rowText(row)) text += cp437ToUtf8(cell);
    text.erase(text.find_last_not_of(' ') + 1);
    lines.push_back(text);
  }
  return lines;
}

TEST(WorkedExamples, EveryMarkNamesAKnownExampleAndHoldsAWholeBlock) {
  for (const MarkedExample& example : allMarkedExamples()) {
    const std::string where = example.document + ":" + std::to_string(example.line);
    EXPECT_EQ(example.problem, "") << where;
    EXPECT_TRUE(kKnownExamples.count(example.name)) << where << ": " << example.name;
    EXPECT_FALSE(example.lines.empty()) << where;
  }
}

TEST(WorkedExamples, MarksAreFoundInMarkdownAndManualPagesAndEscapesResolved) {
  TempFolder scratch;
  scratch.write("A.md",
                "text\n<!-- checked: one -->\n```\n  a line\n\n```\n```\nfree\n```\n"
                "<!-- checked: two -->\nno block\n");
  scratch.write("a.1",
                ".PP\n.\\\" checked: three\n.EX\nC:\\e\\-r \\(aqx\\(aq \\[u2550]\\&.\n.EE\n");
  const std::vector<MarkedExample> markdown = markedExamples(scratch.at("A.md"));
  ASSERT_EQ(markdown.size(), 2u);
  EXPECT_EQ(markdown[0].name, "one");
  EXPECT_EQ(markdown[0].line, 2);
  EXPECT_EQ(markdown[0].lines, Lines({"  a line", ""}));
  EXPECT_EQ(markdown[0].problem, "");
  EXPECT_NE(markdown[1].problem, "");
  const std::vector<MarkedExample> man = markedExamples(scratch.at("a.1"));
  ASSERT_EQ(man.size(), 1u);
  EXPECT_EQ(man[0].lines, Lines({"C:\\-r 'x' \u2550."}));
}

// The quick start of the README: SAMPLE.LST, Tab, REPORT.TXT and F10, the GIF question left at
// its N. The screen just before F10, the screen after the run, and the report.
TEST(EndToEndWorkedExamples, TheQuickStartShowsAndWritesWhatTheReadmeSays) {
  e2e::TmuxSession session;
  std::filesystem::copy_file(std::filesystem::path(MORVANTIC_EXAMPLES) / "SAMPLE.LST",
                             session.folder() / "SAMPLE.LST");
  ASSERT_TRUE(session.waitFor(e2e::showsForm)) << session.capture().dump();
  session.sendText("SAMPLE.LST");
  session.sendKeys({"Tab"});
  session.sendText("REPORT.TXT");
  ASSERT_TRUE(session.waitFor([](const e2e::PaneScreen& s) {
    return s.cursorRow == 6 && s.cursorColumn == 44;
  })) << session.capture().dump();
  expectExamplesShow("screen-form", screenLines(session.capture()));
  session.sendKeys({"F10"});
  ASSERT_EQ(session.waitForExit(), 0) << session.capture().dump();
  expectExamplesShow("screen-finished", screenLines(session.capture()));
  expectExamplesShow("report-sample",
                     splitLines(e2e::readBytes(session.folder() / "REPORT.TXT"), "\r\n"),
                     Match::elided);
}

// The screens of the messages: each message written where the run stood, over the form.
TEST(EndToEndWorkedExamples, TheMessageScreensAreTheProgramsOwn) {
  const struct {
    const char* name;
    e2e::FormAnswers answers;
  } cases[] = {
      {"screen-not-found", {"NOSUCH.LST", "REPORT.TXT", ""}},
      {"screen-past-end", {"EMPTY.LST", "REPORT.TXT", ""}},
      {"screen-bad-name", {"SAMPLE..LST", "REPORT.TXT", ""}},
      {"screen-code-55", {"SAMPLE.LST", "SAMPLE.LST", ""}},
      {"screen-code-6", {"CANCEL.LST", "REPORT.TXT", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    e2e::TmuxSession session;
    std::filesystem::copy_file(std::filesystem::path(MORVANTIC_EXAMPLES) / "SAMPLE.LST",
                               session.folder() / "SAMPLE.LST");
    e2e::writeBytes(session.folder() / "EMPTY.LST", "");
    // Sizes that cancel to 0 K, with no K in January 1990.
    e2e::writeBytes(session.folder() / "CANCEL.LST",
                    e2e::crlfLines({"A.TXT             1000 01-01-91   1:00a",
                                    "B.TXT            -1000 02-01-91   1:00a"}));
    ASSERT_TRUE(e2e::submitForm(session, c.answers));
    ASSERT_EQ(session.waitForExit(), 0) << session.capture().dump();
    expectExamplesShow(c.name, screenLines(session.capture()));
  }
}

TEST(WorkedExamples, TheChartOfTheSampleReportIsDrawnAsShown) {
  TempFolder scratch;
  const BinaryRun run = runProgramBinary(
      "/usr/bin/env",
      {"LANG=C.UTF-8", "LC_ALL=C.UTF-8", MORVANTIC_CHART_BINARY, MORVANTIC_EXAMPLES "/SAMPLE.RPT"},
      scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  expectExamplesShow("chart-sample", splitLines(run.out, "\n"));
}

// The local time of the minute, as the host's clock counts it.
std::time_t localTime(int year, int month, int day, int hour, int minute) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_isdst = -1;
  return std::mktime(&local);
}

// The listing's lines, its headings as if the scratch folder were C:\HOME\ME.
Lines listingLines(const BinaryRun& run) {
  static const std::regex kHome(R"(^Directory of +C:\\.*\\HOME\\ME(?=\\|$))");
  Lines lines = splitLines(run.out, "\r\n");
  for (std::string& line : lines)
    line = std::regex_replace(line, kHome, "Directory of C:\\HOME\\ME");
  return lines;
}

TEST(WorkedExamples, TheArchiveListingsAreTheListersOwn) {
  using namespace list;
  TempFolder scratch;
  const std::string home = scratch.at("HOME/ME");
  std::filesystem::create_directories(home + "/BBS");
  const std::time_t doom = localTime(1993, 12, 10, 1, 0);
  const std::string doomZip =
      writeArchive(FixtureFormat::zip, {{"DOOM.EXE", 35921, doom}, {"DOOM1.WAD", 42166, doom}});
  std::ofstream(home + "/CDROM.ISO", std::ios::binary)
      << writeArchive(FixtureFormat::iso9660, {memberHolding("GAMES/DOOM.ZIP", doomZip, doom),
                                               {"README.TXT", 1000, localTime(1993, 3, 3, 3, 3)}});
  const std::time_t tools = localTime(1992, 11, 2, 18, 40);
  std::ofstream(home + "/BBS/TOOLS1.ZIP", std::ios::binary) << writeArchive(
      FixtureFormat::zip, {{"PKUNZIP.EXE", 9326, tools}, {"README.DOC", 2816, tools}});
  std::ofstream(home + "/BBS/GAMES1.ZIP", std::ios::binary)
      << writeArchive(FixtureFormat::zip, {{"TETRIS.EXE", 120345, localTime(1990, 6, 21, 9, 15)}});
  makeFile(home + "/BBS/FILES.BBS", 18, localTime(1993, 1, 4, 20, 0));

  const BinaryRun image = runListerBinary({"-a", home + "/CDROM.ISO"}, scratch.path());
  EXPECT_EQ(image.status, 0) << image.err;
  expectExamplesShow("list-cdrom", listingLines(image));
  const BinaryRun folder = runListerBinary({"-r", "-a", home + "/BBS"}, scratch.path());
  EXPECT_EQ(folder.status, 0) << folder.err;
  expectExamplesShow("list-bbs", listingLines(folder), Match::anyFolderOrder);
}

TEST(WorkedExamples, TheFloppyImagesListingIsTheListersOwn) {
  using namespace list;
  if (const auto missing = missingTool({"mkfs.fat", "mmd", "mcopy"}))
    GTEST_SKIP() << *missing << " is not installed";
  TempFolder scratch;
  const std::string floppies = scratch.at("HOME/ME/FLOPPIES");
  std::filesystem::create_directories(floppies);
  ASSERT_TRUE(makeFatImage(floppies, "QUEST1.IMG", 1440, 12,
                           {{"INSTALL.EXE", 35921, 1991, 6, 21, 9, 15},
                            {"README.TXT", 1000, 1991, 6, 20, 18, 40},
                            {"TitleScreen.gif", 14336, 1991, 6, 20, 18, 40}}));
  ASSERT_TRUE(makeFatImage(scratch.path(), "DISK2.IMA", 1440, 12,
                           {{"LEVELS.DAT", 281602, 1991, 6, 21, 9, 20}}));
  std::ofstream(floppies + "/QUEST2.ZIP", std::ios::binary) << writeArchive(
      FixtureFormat::zip, {memberHolding("Quest (1991).ima", fileBytes(scratch.at("DISK2.IMA")),
                                         localTime(1991, 6, 21, 9, 20))});
  const BinaryRun run = runListerBinary({"-a", floppies + "/"}, scratch.path());
  EXPECT_EQ(run.status, 0) << run.err;
  expectExamplesShow("list-floppies", listingLines(run), Match::anyFolderOrder);
}

}  // namespace
}  // namespace morvantic::docs
