/*
 * Runs the program against files and folders that the system refuses to open, and checks both the
 * message on screen and what is left on disk. Each case fills a WorkingFolder, gives ProgramRun
 * the scripted form keys and compares the rows from row 5 on with the general message for the
 * expected code. Cases that need another mount or another user do their run inside resultInChild,
 * so the parent can still inspect the folder afterwards with its own rights.
 */
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "faults/fault_support.h"
#include "support/child_process.h"

namespace morvantic {
namespace {

const std::string kListing = listingLine("OLDTOOL COM", 9326, 4, 88) + "\r\n";

// Both files are opened with the cursor at row 5, column 1, where the message starts.
std::string messageAtRow5(const ProgramRun& run, int code) {
  return joined(rowsAt(run.t.screen(), 5, 1, generalMessage(code)));
}

TEST(RefusedAccess, AFolderGivenAsTheListingOrTheReportFailsWith75) {
  const struct {
    const char* listing;
    const char* report;
  } cases[] = {
      {"SUB", "REPORT.TXT"}, {"sub\\", "REPORT.TXT"}, {"LIST.LST", "SUB"},
      {"LIST.LST", "SUB\\"}, {"LIST.LST", "C:"},
  };
  for (const auto& c : cases) {
    WorkingFolder folder;
    folder.write("LIST.LST", kListing);
    std::filesystem::create_directory("SUB");
    // Counted before the run, so the comparison at the end sees just the descriptors this run left
    // open.
    const int descriptors = openDescriptors();
    ProgramRun run(formKeys(c.listing, c.report));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(messageAtRow5(run, 75), joined(generalMessage(75))) << c.listing << " " << c.report;
    // The exact set also proves that no REPORT.TXT was created, even in the cases where the report
    // name was good and only the listing was a folder.
    EXPECT_EQ(folder.entries(), (std::set<std::string>{"LIST.LST", "SUB"})) << c.report;
    EXPECT_TRUE(std::filesystem::is_empty("SUB"));
    EXPECT_EQ(openDescriptors(), descriptors) << "the listing is closed";
  }
}

TEST(RefusedAccess, AReadOnlyFileSystemRefusesTheReportWith70) {
  WorkingFolder folder;
  folder.write("LIST.LST", kListing);
  std::filesystem::create_directory("RO");
  // The first function prepares the child and the second runs there. RO itself must exist before,
  // as it is the mount point.
  const auto rows = resultInChild([] { return mountOwnTmpfs("RO", MS_RDONLY, nullptr); },
                                  [] {
                                    ProgramRun run(formKeys("LIST.LST", "RO\\REPORT.TXT"));
                                    return messageAtRow5(run, 70);
                                  });
  // An empty result means the set-up failed, which says nothing about the program, so the test is
  // skipped.
  if (!rows) GTEST_SKIP() << "no mount namespace here to mount a read-only file system";
  EXPECT_EQ(*rows, joined(generalMessage(70)));
  EXPECT_EQ(folder.read("LIST.LST"), kListing);
}

TEST(RefusedAccess, FilesAnOrdinaryUserMayNotOpenFailWith75AndStayAsTheyWere) {
  WorkingFolder folder;
  folder.write("LIST.LST", kListing);
  folder.write("SECRET.LST", kListing);
  folder.write("LOCKED.TXT", "keep");
  // Other users need the search bit on the folder to reach the files by name. Without it every
  // open would fail because of the folder, and the modes set below would not be tested.
  std::filesystem::permissions(".", std::filesystem::perms(0755));
  ::chmod("LIST.LST", 0644);
  // No read bit at all: the owner is refused too, whether the tests run as root (the child
  // becomes `nobody`) or as the ordinary user who made the file.
  ::chmod("SECRET.LST", 0);
  ::chmod("LOCKED.TXT", 0444);
  const struct {
    const char* listing;
    const char* report;
  } cases[] = {
      {"SECRET.LST", "REPORT.TXT"},  // refused, not missing: the general message
      {"LIST.LST", "LOCKED.TXT"},
  };
  for (const auto& c : cases) {
    // The run happens wholly after the change of user. The parent keeps its rights for the next
    // case and for reading the folder below.
    const auto rows = resultInChild(becomeOrdinaryUser, [&] {
      ProgramRun run(formKeys(c.listing, c.report));
      return messageAtRow5(run, 75);
    });
    if (!rows) GTEST_SKIP() << "cannot become an ordinary user";
    EXPECT_EQ(*rows, joined(generalMessage(75))) << c.listing << " " << c.report;
  }
  // A refused report must not be truncated first: the old content is still there.
  EXPECT_EQ(folder.read("LOCKED.TXT"), "keep");
  EXPECT_EQ(folder.entries(), (std::set<std::string>{"LIST.LST", "LOCKED.TXT", "SECRET.LST"}));
}

}  // namespace
}  // namespace morvantic
