#include "platform/files/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/failure_code.h"
#include "support/open_channels.h"
#include "support/temp_folder.h"

namespace morvantic {
namespace {

constexpr int kListing = 1;
constexpr int kReport = 3;

// Each test runs in a temp folder of its own, which is also the current directory.
class FilesTest : public ::testing::Test {
 protected:
  TempFolder folder;
  WorkingDirectory inFolder{folder.path()};
  Files files;

  // A typed name whose ".." parts climb one folder above the root from the temp folder.
  std::string nameAboveTheRoot() const {
    std::string name;
    for (const auto& part : std::filesystem::path(folder.path()))
      if (part != "/") name += "..\\";
    return name + "..\\X";
  }

  std::string readAll(int channel) {
    std::string lines;
    while (!files.reader(channel).atEnd())
      lines += std::string(files.reader(channel).readLine()) + "|";
    return lines;
  }
};

TEST_F(FilesTest, ReadingFindsTheExactEntryFirstThenTheOneWithTheSameNormalisedForm) {
  const struct {
    std::vector<const char*> hostFiles;  // each holds its own name as its one line
    const char* typed;
    const char* read;  // the host file read, or empty for a failure
    int code;
  } cases[] = {
      {{"filelisting.txt"}, "FILELIST.TXT", "filelisting.txt", 0},
      {{"filelisting.txt"}, "filelist.txt", "filelisting.txt", 0},
      {{"Files.Lst"}, "files.lst", "Files.Lst", 0},
      {{"filelisting.txt"}, "filelisting.txt", "filelisting.txt", 0},
      // Two entries with the same normalised form and no exact one: neither is taken.
      {{"filelisting.txt", "filelistings.txt"}, "FILELIST.TXT", "", 53},
      {{"filelisting.txt", "filelistings.txt", "FILELIST.TXT"}, "FILELIST.TXT", "FILELIST.TXT", 0},
      {{"filelisting.txt", "filelistings.txt"}, "filelisting.txt", "filelisting.txt", 0},
      {{"other.txt"}, "FILES.LST", "", 53},
  };
  for (const auto& c : cases) {
    TempFolder here;
    for (const char* name : c.hostFiles) here.write(name, name);
    Files local;
    const std::string typed = typedFromRoot(here.path()) + "\\" + c.typed;
    EXPECT_EQ(failureCodeOf([&] { local.openForReading(typed, kListing); }), c.code) << typed;
    if (c.code == 0) {
      EXPECT_EQ(std::string(local.reader(kListing).readLine()), c.read) << typed;
    }
  }
}

TEST_F(FilesTest, FolderPartsAreMatchedLikeFilePartsWhateverTheHostCallsThem) {
  std::filesystem::create_directories(folder.at("old.list.d/Sub Folder"));
  folder.write("old.list.d/Sub Folder/data.lst", "found");
  folder.write("top.lst", "top");
  const char* names[] = {
      "OLD.LIS\\SUB FOLD.ER\\DATA.LST",  // the host's names could not be typed as they are
      "old.lis\\sub fold.er\\data.lst",
      ".\\OLD.LIS\\.\\SUB FOLD.ER\\DATA.LST",
      "OLD.LIS\\..\\OLD.LIS\\SUB FOLD.ER\\DATA.LST",
  };
  for (const char* typed : names) {
    Files local;
    ASSERT_EQ(failureCodeOf([&] { local.openForReading(typed, kListing); }), 0) << typed;
    EXPECT_EQ(std::string(local.reader(kListing).readLine()), "found") << typed;
  }
  // Relative to the current directory, from the root, and with or without the drive.
  const std::string fromRoot = folder.path() + "/top.lst";
  for (const std::string& typed :
       {std::string("top.lst"), std::string("C:TOP.LST"), typedFromRoot(fromRoot),
        typedFromRoot(fromRoot).substr(2), std::string("OLD.LIS\\..\\top.lst")}) {
    Files local;
    ASSERT_EQ(failureCodeOf([&] { local.openForReading(typed, kListing); }), 0) << typed;
    EXPECT_EQ(std::string(local.reader(kListing).readLine()), "top") << typed;
  }
}

TEST_F(FilesTest, OpeningFailsWithTheHostsAnswer) {
  std::filesystem::create_directory(folder.at("sub"));
  folder.write("plain.lst", "x");
  const std::string aboveTheRoot = nameAboveTheRoot();
  const struct {
    std::string typed;
    bool forWriting;
    int code;
  } cases[] = {
      {"missing.lst", false, 53},
      {"nofolder\\x.lst", false, 76},
      {"nofolder\\x.lst", true, 76},
      {"plain.lst\\x.lst", false, 76},  // a file where a folder should be
      {"plain.lst\\x.lst", true, 76},
      {"sub", false, 75},  // a folder given as a file
      {"sub", true, 75},
      {"sub\\", false, 75},
      {"C:", true, 75},
      {aboveTheRoot, false, 64},
      {"LPT1", false, 53},  // the printer cannot be read
      {"C:\\X\\prn.txt", false, 53},
      {"con", false, 68},
      {"CON", true, 68},
      {"sub\\aux.txt", true, 68},
      {"COM3", false, 68},
      {"kybd", true, 68},
      {"LPT1:", true, 68},
      {"", true, 52},
  };
  for (const auto& c : cases) {
    Files local;
    EXPECT_EQ(failureCodeOf([&] {
                c.forWriting ? local.openForWriting(c.typed, kReport)
                             : local.openForReading(c.typed, kListing);
              }),
              c.code)
        << c.typed << (c.forWriting ? " for writing" : " for reading");
    EXPECT_FALSE(isOpen(local, kListing) || isOpen(local, kReport)) << c.typed;
  }
  EXPECT_EQ(folder.entries(), (std::set<std::string>{"plain.lst", "sub"}));
}

// The checks come in a fixed order: the channel's number, the name's form and drive, the
// channel being free, a device that is not there, then the folder and the file.
TEST_F(FilesTest, OpeningChecksTheChannelNumberThenTheNameThenTheChannelThenTheFolder) {
  folder.write("plain.lst", "x");
  const std::string aboveTheRoot = nameAboveTheRoot();
  const struct {
    int channel;
    std::string typed;
    int code;
  } cases[] = {
      {0, "A|B", 52},  // a bad number beats a bad name
      {256, "con", 52},
      {kListing, "A|B", 64},  // a name that cannot be a name beats a busy channel
      {kListing, "D:X", 68},
      {kListing, "con", 55},  // a busy channel beats the device, the folder and the file
      {kListing, aboveTheRoot, 55},
      {kListing, "nofolder\\x.lst", 55},
      {kListing, "plain.lst", 55},
      {kReport, "con", 68},  // a free channel: the device, then the folder
      {kReport, aboveTheRoot, 64},
      {kReport, "nofolder\\x.lst", 76},
  };
  files.openForReading("plain.lst", kListing);
  for (const auto& c : cases) {
    EXPECT_EQ(failureCodeOf([&] { files.openForWriting(c.typed, c.channel); }), c.code)
        << c.typed << " on channel " << c.channel;
    EXPECT_EQ(failureCodeOf([&] { files.openForReading(c.typed, c.channel); }), c.code)
        << c.typed << " on channel " << c.channel;
  }
  EXPECT_TRUE(isOpen(files, kListing));
  EXPECT_FALSE(isOpen(files, kReport));
}

TEST_F(FilesTest, WritingReplacesOnlyAFileNamedAsTypedButForCase) {
  const struct {
    std::vector<const char*> hostFiles;  // each holds its own name
    const char* typed;
    const char* written;  // the host file that receives the report
  } cases[] = {
      {{"filelisting.txt"}, "FILELIST.TXT", "FILELIST.TXT"},  // never the normalised match
      {{"filelisting.txt"}, "filelist.txt", "FILELIST.TXT"},
      {{"report.txt"}, "REPORT.TXT", "report.txt"},
      {{"Report.Txt"}, "report.txt", "Report.Txt"},
      {{"reportlong.txt"}, "reportlong.txt", "reportlong.txt"},
      {{"ReportLong.txt"}, "reportlong.txt", "ReportLong.txt"},
      {{"REPORT.TXT", "report.txt"}, "Report.Txt", "REPORT.TXT"},
      {{"report.txt", "Report.txt"}, "REPORT.txt", "REPORT.TXT"},  // two but-for-case: neither
      {{}, "new.txt", "NEW.TXT"},
      {{}, "averylongname", "AVERYLON.GNA"},
  };
  for (const auto& c : cases) {
    TempFolder here;
    std::set<std::string> expected;
    for (const char* name : c.hostFiles) {
      here.write(name, name);
      expected.insert(name);
    }
    expected.insert(c.written);
    {
      Files local;
      local.openForWriting(typedFromRoot(here.path()) + "\\" + c.typed, kReport);
      local.writer(kReport).writeLine("REPORT");
      local.closeAll();
    }
    EXPECT_EQ(here.entries(), expected) << c.typed;
    for (const std::string& name : expected)
      EXPECT_EQ(here.read(name), name == c.written ? "REPORT\r\n" : name) << c.typed;
  }
}

TEST_F(FilesTest, TheListingIsNeverOpenedForWritingUnderAnyOfItsNames) {
  folder.write("list.txt", "data\r\n");
  std::filesystem::create_hard_link(folder.at("list.txt"), folder.at("hard.txt"));
  std::filesystem::create_symlink("list.txt", folder.at("soft.txt"));
  std::filesystem::create_directory(folder.at("sub"));
  files.openForReading("list.txt", kListing);
  const std::string names[] = {
      "LIST.TXT", ".\\list.txt", "sub\\..\\List.Txt", typedFromRoot(folder.at("list.txt")),
      "hard.txt", "SOFT.TXT",
  };
  for (const std::string& typed : names) {
    EXPECT_EQ(failureCodeOf([&] { files.openForWriting(typed, kReport); }), 55) << typed;
    EXPECT_FALSE(isOpen(files, kReport));
  }
  EXPECT_EQ(failureCodeOf([&] { files.openForReading("list.txt", kListing); }), 55);
  EXPECT_EQ(failureCodeOf([&] { files.openForWriting("other.txt", kListing); }), 55);
  EXPECT_EQ(folder.read("list.txt"), "data\r\n");
  EXPECT_EQ(std::string(files.reader(kListing).readLine()), "data");
}

// The names are judged in their 8.3 form: a report whose name cuts to the listing's own name
// in the listing's folder names the listing, even where the host spells the listing longer.
// Creating it instead would leave a second file that the next run reads as the listing.
TEST_F(FilesTest, AReportUnderTheListingsEightDotThreeNameFailsWith55) {
  const struct {
    const char* typedListing;
    const char* typedReport;
  } cases[] = {
      {"FILELIST.TXT", "FILELIST.TXT"},         // the listing found through its 8.3 form
      {"FILELIST.TXT", "filelist.txt"},         //
      {"filelisting.txt", "FILELIST.TXT"},      // the listing found as the host spells it
      {"filelisting.txt", "filelistings.txt"},  // another long name with the same 8.3 form
      {"FILELIST.TXT", "sub\\..\\FileList.Txt"},
  };
  for (const auto& c : cases) {
    TempFolder here;
    WorkingDirectory inHere{here.path()};
    here.write("filelisting.txt", "data\r\n");
    std::filesystem::create_directory(here.at("sub"));
    const std::set<std::string> entries = here.entries();
    Files local;
    local.openForReading(c.typedListing, kListing);
    EXPECT_EQ(failureCodeOf([&] { local.openForWriting(c.typedReport, kReport); }), 55)
        << c.typedListing << " " << c.typedReport;
    EXPECT_FALSE(isOpen(local, kReport));
    local.closeAll();
    EXPECT_EQ(here.entries(), entries) << c.typedReport;
    EXPECT_EQ(here.read("filelisting.txt"), "data\r\n");
  }
  // Another folder, or another 8.3 name, is another file.
  TempFolder here;
  WorkingDirectory inHere{here.path()};
  here.write("filelisting.txt", "data\r\n");
  std::filesystem::create_directory(here.at("sub"));
  Files local;
  local.openForReading("FILELIST.TXT", kListing);
  local.openForWriting("sub\\FILELIST.TXT", kReport);
  local.openForWriting("FILELIST.LST", 4);
  local.closeAll();
  EXPECT_EQ(here.entries(), (std::set<std::string>{"filelisting.txt", "sub", "FILELIST.LST"}));
}

TEST_F(FilesTest, AFullDiskFailsWith61WhenTheBufferIsWrittenOut) {
  files.openForWriting("C:\\DEV\\FULL", kReport);
  files.writer(kReport).writeLine("Opening line");  // held in the buffer
  EXPECT_EQ(failureCodeOf([&] { files.closeAll(); }), 61);
  EXPECT_FALSE(isOpen(files, kReport));

  files.openForWriting("C:\\dev\\full", kReport);
  const std::string block((1 << 16) + 1, 'x');  // more than the buffer holds: written at once
  EXPECT_EQ(failureCodeOf([&] { files.writer(kReport).write(block); }), 61);
  files.closeAllQuietly();
}

TEST_F(FilesTest, CloseAllClosesEveryFileAndThenRaisesTheFirstFailure) {
  files.openForWriting("C:\\DEV\\FULL", kReport);
  files.openForWriting("second.txt", 4);
  files.writer(kReport).writeLine("lost");
  files.writer(4).writeLine("kept");
  EXPECT_EQ(failureCodeOf([&] { files.closeAll(); }), 61);
  EXPECT_FALSE(isOpen(files, kReport) || isOpen(files, 4));
  EXPECT_EQ(folder.read("SECOND.TXT"), "kept\r\n");
}

TEST_F(FilesTest, ClosingQuietlyNeverRaisesAndStillWritesOutWhatItCan) {
  {
    Files local;
    local.openForWriting("C:\\DEV\\FULL", kReport);
    local.openForWriting("kept.txt", 4);
    local.writer(kReport).writeLine("lost");
    local.writer(4).writeLine("kept");
    local.closeAllQuietly();
    local.openForWriting("C:\\DEV\\FULL", kReport);
    local.writer(kReport).writeLine("lost");
  }  // the destructor closes quietly too
  EXPECT_EQ(folder.read("KEPT.TXT"), "kept\r\n");
}

TEST_F(FilesTest, NulReadsAsEmptyAndDiscardsWhatIsWritten) {
  files.openForReading("nul", kListing);
  EXPECT_TRUE(files.reader(kListing).atEnd());
  EXPECT_EQ(failureCodeOf([&] { files.reader(kListing).readLine(); }), 62);
  files.openForWriting("C:\\ANY\\NUL.TXT", kReport);
  files.writer(kReport).writeLine("discarded");
  files.closeAll();
  EXPECT_TRUE(folder.entries().empty());
}

TEST_F(FilesTest, AFifoListingIsReadAsAStreamUntilItsWriterCloses) {
  ASSERT_EQ(::mkfifo(folder.at("feed").c_str(), 0600), 0);
  std::thread writer([path = folder.at("feed")] {
    std::ofstream out(path, std::ios::binary);
    out << "first\r\n" << std::flush;
    out << "second\r\nlast";
  });
  files.openForReading("FEED", kListing);
  const std::string lines = readAll(kListing);
  writer.join();
  EXPECT_EQ(lines, "first|second|last|");
}

TEST_F(FilesTest, AReadOnlyFileRefusesAnOrdinaryUserWith75) {
  folder.write("locked.txt", "keep");
  ::chmod(folder.at("locked.txt").c_str(), 0444);
  ::chmod(folder.path().c_str(), 0755);
  const int code = failureInChild(becomeOrdinaryUser, [&] {
    Files local;
    local.openForWriting("locked.txt", kReport);
  });
  if (code == 200) GTEST_SKIP() << "cannot become an ordinary user";
  EXPECT_EQ(code, 75);
  EXPECT_EQ(folder.read("locked.txt"), "keep");
}

TEST_F(FilesTest, AReadOnlyFileSystemFailsWith70) {
  std::filesystem::create_directory(folder.at("ro"));
  const int code = failureInOwnMount(folder.at("ro"), MS_RDONLY, nullptr, [&] {
    Files local;
    local.openForWriting("ro\\report.txt", kReport);
  });
  if (code == 200) GTEST_SKIP() << "no mount namespace here to mount a read-only file system";
  EXPECT_EQ(code, 70);
}

TEST_F(FilesTest, AFullFolderFailsTheCreateWith67AndAFullDiskTheWriteWith61) {
  std::filesystem::create_directory(folder.at("full"));
  // Room for one file only: the second cannot be created.
  const int create = failureInOwnMount(folder.at("full"), 0, "nr_inodes=2", [&] {
    Files local;
    local.openForWriting("full\\first.txt", kReport);
    local.openForWriting("full\\second.txt", 4);
  });
  if (create == 200) GTEST_SKIP() << "no mount namespace here to mount a small file system";
  EXPECT_EQ(create, 67);
  const int write = failureInOwnMount(folder.at("full"), 0, "size=4k", [&] {
    Files local;
    local.openForWriting("full\\report.txt", kReport);
    for (int line = 0; line < 1000; ++line) local.writer(kReport).writeLine(std::string(100, 'x'));
    local.closeAll();
  });
  EXPECT_EQ(write, 61);
}

}  // namespace
}  // namespace morvantic
