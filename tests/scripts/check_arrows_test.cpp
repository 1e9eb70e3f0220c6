/*
 * Runs the script that checks which source folders may include which, each time on a small tree
 * made for the test. A tree that keeps the rules is written first, then one thing in it is broken,
 * and the exit status and error text of the script are compared. The script checks both the
 * include lines of the sources and the map of folders in CONTRIBUTING.md, so the small tree needs
 * both to pass.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/program_binary.h"
#include "support/temp_folder.h"

namespace morvantic {
namespace {

// The rows of the map for the folders of the small trees below, as CONTRIBUTING.md writes them.
constexpr const char* kMap =
    "| folder | what lives there | includes |\n"
    "|---|---|---|\n"
    "| `src/main.cpp` | wires the run | everything |\n"
    "| `src/list/` | the lister | analysis, platform/files, platform/core |\n"
    "| `src/chart/` | the chart | report, platform/core |\n"
    "| `src/analysis/` | the scan | platform/console, platform/files, platform/core |\n"
    "| `src/platform/core/` | the failure type | nothing of ours |\n";

// A tree that keeps every arrow: a folder may include its own files and library headers, and
// only main.cpp reaches the terminal.
void writeKeptTree(const TempFolder& tree) {
  for (const char* folder : {"src/list", "src/chart", "src/analysis", "src/platform/core"})
    std::filesystem::create_directories(tree.at(folder));
  tree.write("src/main.cpp", "#include \"platform/terminal/curses_terminal.h\"\n");
  tree.write("src/list/lister.cpp",
             "#include <sys/stat.h>\n#include \"list/lister.h\"\n"
             "#include \"platform/core/code_page_437.h\"\n#include \"analysis/line_fields.h\"\n");
  // There is no src/report in this tree and no row for it in the map; the arrow is judged by the
  // path in the include alone.
  tree.write("src/chart/chart.cpp", "#include \"report/numeric_template.h\"\n");
  // Two forms that must not be refused: a header of the same folder named without any folder, and
  // a directive with spaces around the "#".
  tree.write("src/analysis/scan.h",
             "#pragma once\n#include <vector>\n#include \"scan_step.h\"\n"
             "  #  include \"platform/files/line_reader.h\"\n");
  tree.write("src/platform/core/failure.h", "#include <cstdint>\n");
  tree.write("CONTRIBUTING.md", kMap);
}

BinaryRun checkArrows(const TempFolder& tree) {
  TempFolder scratch;
  // The script comes from the real source folder and gets the small tree as its argument.
  // MORVANTIC_SOURCE_DIR has to be a string literal, since it is joined to the rest of the path at
  // compile time.
  return runProgramBinary(
      "/bin/bash", {MORVANTIC_SOURCE_DIR "/scripts/check_arrows.sh", tree.path()}, scratch.path());
}

TEST(CheckArrows, ATreeThatKeepsTheTablePasses) {
  TempFolder tree;
  writeKeptTree(tree);
  const BinaryRun run = checkArrows(tree);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
}

// Covers headers in quotes and in angle brackets, a path that climbs out with "..", a folder
// unknown to the script, and a map row that allows more than the script's table does.
TEST(CheckArrows, EachBrokenArrowFailsNamingTheFileAndTheArrow) {
  const struct {
    const char* file;
    const char* text;
    const char* message;  // a part of what the check says
  } cases[] = {
      {"src/analysis/gif_filter.h", "#include \"flow/main_sequence.h\"\n",
       "src/analysis/gif_filter.h:1: #include \"flow/main_sequence.h\": the arrow analysis -> flow "
       "is not allowed"},
      {"src/analysis/scan.cpp", "#include <vector>\n#include <report/report_writer.h>\n",
       "src/analysis/scan.cpp:2: #include <report/report_writer.h>: the arrow analysis -> report"},
      {"src/list/names.cpp", "#include \"platform/terminal/code_page_437.h\"\n",
       "list -> platform/terminal is not allowed"},
      {"src/chart/tables.cpp", "#include \"analysis/date_tallies.h\"\n",
       "chart -> analysis is not allowed (chart may include report, platform/core)"},
      {"src/platform/core/bits.h", "#include \"platform/console/screen.h\"\n",
       "platform/core -> platform/console is not allowed (platform/core may include nothing"},
      {"src/analysis/scan.cpp", "#include \"../flow/run_request.h\"\n",
       "src/analysis/scan.cpp:1: #include \"../flow/run_request.h\": reaches out of its folder"},
      {"src/widgets/button.h", "#include <vector>\n", "src/widgets has no row in the table"},
      {"CONTRIBUTING.md", "| `src/chart/` | the chart | report, analysis, platform/core |\n",
       "CONTRIBUTING.md: src/chart/ includes \"report, analysis, platform/core\""},
  };
  for (const auto& c : cases) {
    // A new tree for each case, so that one broken arrow cannot fail the next case as well.
    TempFolder tree;
    writeKeptTree(tree);
    // Creates a folder the kept tree lacks, such as src/widgets; one that exists already is no
    // error.
    std::filesystem::create_directories(std::filesystem::path(tree.at(c.file)).parent_path());
    // The map is written anew as a whole, so its case repeats all the rows and adds a second,
    // differing one for src/chart/. Comparing with a std::string compares the text, not the
    // pointers.
    tree.write(c.file, c.file == std::string("CONTRIBUTING.md") ? kMap + std::string(c.text)
                                                                : std::string(c.text));
    const BinaryRun run = checkArrows(tree);
    EXPECT_EQ(run.status, 1) << c.file;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

// Unlike src/widgets above, src/form is known to the script's own table, so the complaint is about
// the map, which has no row for it.
TEST(CheckArrows, AFolderOfTheTableMissingFromTheMapFails) {
  TempFolder tree;
  writeKeptTree(tree);
  std::filesystem::create_directories(tree.at("src/form"));
  tree.write("src/form/entry_form.h", "#include \"platform/console/console.h\"\n");
  const BinaryRun run = checkArrows(tree);
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("src/form/ is missing from the table of folders"), std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace morvantic
