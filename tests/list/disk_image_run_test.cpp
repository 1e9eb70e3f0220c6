/*
 * Builds disk images with the host's own tools, has the lister binary list them and checks the
 * result in two ways: by rows and headings in the listing, and through the report program, whose
 * totals must match figures computed from the same file list. expectRoundTrip carries the second
 * way: under each zone it runs the lister, hands the listing to reportOn and compares the parsed
 * report with expectedFigures. Damaged images are checked by exit status, warning and surviving
 * rows instead. Tests skip what the installed tools cannot make.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "list/archive_fixtures.h"
#include "list/disk_image_fixtures.h"
#include "list/lister_harness.h"
#include "list/listing_lines.h"
#include "platform/files/file_names.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

// A zone with summer time, written as a rule so that no zone database is needed: in 1993 it
// began on 28 March at 02:00 (02:30 did not exist) and ended on 26 September at 03:00 (02:30
// came twice).
constexpr const char* kSummerTimeZone = "CET-1CEST,M3.5.0,M9.5.0/3";
constexpr const char* kZones[] = {"UTC0", kSummerTimeZone};

// Positions count: tests pick rows by index, such as kFiles[3] for SPRING.DOC, and half() splits
// by even and odd place, so a new file belongs at the end. OLD.COM and NEW.TXT lie outside 1990 to
// 1993 and reach only the grand total, while LEVEL.DAT and DOOM.EXE sit on the first and last
// minute of that span.
const std::vector<ImageFile> kFiles = {
    {"README.TXT", 1000, 1990, 3, 15, 12, 0},
    {"LongFileName.gif", 1536, 1991, 2, 10, 9, 30},  // LONGFI~1.GIF on FAT
    {"lower.txt", 2560, 1992, 3, 1, 0, 0},           // 2.5 K: rounds to 2
    {"SPRING.DOC", 3000, 1993, 3, 28, 2, 30},
    {"AUTUMN.DOC", 2561, 1993, 9, 26, 2, 30},
    {"GAMES/DOOM.EXE", 709905, 1993, 12, 31, 23, 59},
    {"GAMES/DATA/LEVEL.DAT", 4096, 1990, 1, 1, 0, 0},
    {"OLD.COM", 9326, 1989, 4, 1, 8, 0},
    {"NEW.TXT", 1024, 1994, 1, 2, 3, 4},
};

bool isGifName(const std::string& path) {
  // The length test comes first because the subtraction is unsigned: for a path of three
  // characters it would wrap round and substr would throw.
  return path.size() >= 4 && sameButForCase(path.substr(path.size() - 4), ".gif");
}

// The report's figures worked out from the files: a FAT file by its stored fields, any other
// by its instant in the current zone; K is the size / 1024 rounded, halves to even.
ReportFigures expectedFigures(const std::vector<ImageFile>& files, bool storedTimes,
                              bool withoutGifs) {
  ReportFigures expected;
  // The maps are compared whole, so each of the 48 months needs an entry, with zeros where no file
  // falls.
  for (int year = 1990; year <= 1993; ++year)
    for (int month = 1; month <= 12; ++month) expected.months[{year, month}] = {};
  for (const ImageFile& file : files) {
    if (withoutGifs && isGifName(file.path)) continue;
    int year = file.year;
    int month = file.month;
    // With the fields read as UTC, DOOM.EXE's 23:59 on 31 December 1993 is 00:59 on 1 January 1994
    // in the second zone: it then leaves the months and counts only in the grand total.
    if (!storedTimes) {
      const std::time_t when = utcInstant(file);
      std::tm local{};
      ::localtime_r(&when, &local);
      year = local.tm_year + 1900;
      month = local.tm_mon + 1;
    }
    // Rounding is done per file, before the sum, in nearbyint's default mode: 1536 bytes are 1.5
    // and give 2, 2560 are 2.5 and also give 2, 2561 give 3.
    const auto kilobytes = static_cast<long>(std::nearbyint(static_cast<double>(file.size) / 1024));
    ++expected.grandTotal.files;
    expected.grandTotal.kilobytes += kilobytes;
    // Indexing with any other year would add a key, such as April 1989, and the maps would no
    // longer compare equal.
    if (year >= 1990 && year <= 1993) {
      MonthFigures& figures = expected.months[{year, month}];
      ++figures.files;
      figures.kilobytes += kilobytes;
    }
  }
  return expected;
}

// Runs the report program on the listing and returns the report; a gifAnswer of "Y" leaves the
// GIFs out. LIST.LST has to be written before the program starts. The check of the screen row does
// not end the function, so REPORT.TXT is read even after it fails.
std::string reportOn(const std::string& listing, const std::string& gifAnswer) {
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  ProgramRun run(formKeys("LIST.LST", "REPORT.TXT", gifAnswer));
  EXPECT_EQ(run.row(8), "  Finished....");
  return folder.read("REPORT.TXT");
}

// Lists the paths under each zone and checks the report of each answer against the files.
void expectRoundTrip(const std::string& what, const std::vector<std::string>& arguments,
                     const std::string& folder, const std::vector<ImageFile>& files,
                     bool storedTimes) {
  for (const char* zone : kZones) {
    // Has to live to the end of the pass: expectedFigures calls localtime_r, which works in the
    // process's current zone, and that must be the zone the lister ran under.
    const ZoneScope scope(zone);
    const ListerRun run = runListerBinary(arguments, folder);
    EXPECT_EQ(run.status, 0) << what << " " << zone << ": " << run.err;
    for (const bool withoutGifs : {false, true}) {
      const ReportFigures figures = readReport(reportOn(run.out, withoutGifs ? "Y" : "N"));
      const ReportFigures expected = expectedFigures(files, storedTimes, withoutGifs);
      EXPECT_EQ(figures.months, expected.months) << what << " " << zone << "\n" << run.out;
      EXPECT_EQ(figures.grandTotal, expected.grandTotal)
          << what << " " << zone << " " << withoutGifs;
    }
  }
}

// A row as the listing writes it.
std::string rowLine(const std::string& name, std::int64_t size, const ImageFile& date) {
  char line[64];
  // Hours 0 and 12 both show as 12 and only the letter tells them apart: 00:00 is 12:00a, 12:00 is
  // 12:00p and 13:05 is 1:05p.
  const int hour12 = date.hour % 12 == 0 ? 12 : date.hour % 12;
  std::snprintf(line, sizeof line, "%-12s%10lld %02d-%02d-%02d  %2d:%02d%c", name.c_str(),
                static_cast<long long>(size), date.month, date.day, date.year % 100, hour12,
                date.minute, date.hour < 12 ? 'a' : 'p');
  return line;
}

// The short name that mtools gave the file on the image.
std::string shortNameOf(const std::string& folder, const std::string& image,
                        const std::string& path) {
  const std::string out = folder + "/shortname.out";
  // toolPath is dereferenced without a test, so a caller first makes sure that mshortname is
  // installed. The output goes through a file because std::system hands back only a status.
  const std::string command = *toolPath("mshortname") + " -i '" + folder + "/" + image + "' '::/" +
                              path + "' > '" + out + "' 2>/dev/null";
  if (std::system(command.c_str()) != 0) return {};
  std::string name = fileBytes(out);
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  // Keeps what follows the last slash. With no slash rfind gives npos, and npos + 1 is 0, so the
  // whole name is returned.
  return name.substr(name.rfind('/') + 1);
}

// The heading line of the folder form, as the listing writes it (blanks may stand between its
// words), without its line end.
std::string headingOf(const std::string& form) {
  const std::string line = headingLine(form);
  // Drops CR and LF so that the result can equal an element of crlfLinesOf; searches in the raw
  // output add them again to pin the end of the line.
  return line.substr(0, line.size() - 2);
}

// Has to stand in the test body itself, because GTEST_SKIP returns from the function it is in. The
// macro is variadic since the commas of a braced tool list would split it into several arguments.
#define SKIP_WITHOUT(...)                                                  \
  if (const std::optional<std::string> missing = missingTool(__VA_ARGS__)) \
  GTEST_SKIP() << *missing << " is not installed"

TEST(DiskImageRun, AFloppysRowsAreItsShortEntriesWithTheirStoredDatesUnderAnyZone) {
  SKIP_WITHOUT({"mkfs.fat", "mcopy", "mmd", "mdel", "mshortname"});
  TempFolder scratch;
  std::vector<ImageFile> files = kFiles;
  // Written and then deleted, so that its freed entry stays in the root folder for the lister to
  // pass over.
  files.push_back({"GONE.TXT", 100, 1991, 5, 5, 5, 5});
  ASSERT_TRUE(makeFatImage(scratch.path(), "FLOPPY.IMG", 1440, 12, files));
  ASSERT_TRUE(runImageTool({"mdel", "-i", "FLOPPY.IMG", "::/GONE.TXT"}, scratch.path()));
  const std::string gif = shortNameOf(scratch.path(), "FLOPPY.IMG", "LongFileName.gif");
  const std::string lower = shortNameOf(scratch.path(), "FLOPPY.IMG", "lower.txt");
  EXPECT_EQ(gif, "LONGFI~1.GIF");
  std::string listing;
  for (const char* zone : kZones) {
    const ZoneScope scope(zone);
    const ListerRun run = runListerBinary({"-r", scratch.at("FLOPPY.IMG")}, scratch.path());
    EXPECT_EQ(run.status, 0) << zone << ": " << run.err;
    const std::vector<std::string> lines = crlfLinesOf(run.out);
    const auto has = [&](const std::string& line) {
      return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has(rowLine(gif, 1536, kFiles[1]))) << zone << "\n" << run.out;
    EXPECT_TRUE(has(rowLine("LOWER.TXT", 2560, kFiles[2]))) << lower << "\n" << run.out;
    EXPECT_TRUE(has(rowLine("SPRING.DOC", 3000, kFiles[3]))) << zone << "\n" << run.out;
    EXPECT_TRUE(has(rowLine("AUTUMN.DOC", 2561, kFiles[4]))) << zone << "\n" << run.out;
    EXPECT_TRUE(has(rowLine("LEVEL.DAT", 4096, kFiles[6]))) << zone << "\n" << run.out;
    const std::string floppy = driveFormOf(scratch.path() + "/FLOPPY.IMG");
    EXPECT_TRUE(has(headingOf(floppy))) << run.out;
    EXPECT_TRUE(has(headingOf(floppy + "\\GAMES\\DATA"))) << run.out;
    // Neither the deleted file nor the label, ".", ".." or the library's own files.
    for (const char* absent : {"GONE", "DISKLABEL", "$", ". ", ".. "})
      for (const std::string& line : lines) EXPECT_NE(line.rfind(absent, 0), 0u) << line;
    // The first zone's listing becomes the standard: the one made under the second zone, and the
    // one without -r below, have to equal it byte for byte.
    if (listing.empty()) listing = run.out;
    EXPECT_EQ(run.out, listing) << "the listing changes with the zone " << zone;
  }
  // Without -r, which is about the host's folders, the image is listed whole all the same.
  const ListerRun flat = runListerBinary({scratch.at("FLOPPY.IMG")}, scratch.path());
  EXPECT_EQ(flat.out, listing);
}

// The files that go to a partition: the first partition takes those of even place in kFiles.
std::vector<ImageFile> half(int which) {
  std::vector<ImageFile> files;
  for (std::size_t i = 0; i < kFiles.size(); ++i)
    if (static_cast<int>(i % 2) == which) files.push_back(kFiles[i]);
  return files;
}

// An MBR disk of a FAT16 and a FAT32 partition, kFiles split between them.
bool makeMbrDisk(const std::string& folder, const std::string& image) {
  // The table is written before the file systems are put into it, and the offsets repeat its
  // layout: the first partition starts at 1 MiB and takes 30, so the second starts at 31 MiB.
  // Sizes are passed in KiB, hence 30 * 1024.
  return makePartitionedDisk(folder, image, 80, "label: dos\n1MiB,30MiB,6\n,40MiB,c\n") &&
         makeFatImage(folder, image, 30 * 1024, 16, half(0), std::int64_t{1} << 20) &&
         makeFatImage(folder, image, 40 * 1024, 32, half(1), std::int64_t{31} << 20);
}

TEST(DiskImageRun, PartitionedDisksAndTheirContainersListOneFolderLevelPerPartition) {
  SKIP_WITHOUT({"mkfs.fat", "mcopy", "mmd", "sfdisk"});
  TempFolder scratch;
  ASSERT_TRUE(makeMbrDisk(scratch.path(), "DISK.IMG"));
  expectRoundTrip("MBR", {"-r", scratch.at("DISK.IMG")}, scratch.path(), kFiles, true);
  const ListerRun run = runListerBinary({"-r", scratch.at("DISK.IMG")}, scratch.path());
  const std::string disk = driveFormOf(scratch.path() + "/DISK.IMG");
  // LEVEL.DAT has an even place in kFiles and DOOM.EXE an odd one, so GAMES\DATA is expected in
  // the first partition and GAMES in the second. The line end in the search keeps a heading from
  // matching one that goes on.
  for (const char* level : {"\\1", "\\1\\GAMES\\DATA", "\\2", "\\2\\GAMES"})
    EXPECT_NE(run.out.find(headingOf(disk + level) + "\r\n"), std::string::npos) << run.out;

  ASSERT_TRUE(makePartitionedDisk(scratch.path(), "GPT.IMG", 40, "label: gpt\n1MiB,30MiB\n"));
  ASSERT_TRUE(makeFatImage(scratch.path(), "GPT.IMG", 30 * 1024, 16, kFiles, 1 << 20));
  expectRoundTrip("GPT", {"-r", scratch.at("GPT.IMG")}, scratch.path(), kFiles, true);

  // Both containers are converted from DISK.IMG, so the same figures are expected. A missing
  // qemu-img is printed and not reported as a skip, as the MBR and GPT checks have already run.
  if (toolPath("qemu-img")) {
    ASSERT_TRUE(
        runImageTool({"qemu-img", "convert", "-O", "vpc", "DISK.IMG", "DISK.VHD"}, scratch.path()));
    ASSERT_TRUE(runImageTool({"qemu-img", "convert", "-O", "vmdk", "DISK.IMG", "DISK.VMDK"},
                             scratch.path()));
    expectRoundTrip("VHD", {"-r", scratch.at("DISK.VHD")}, scratch.path(), kFiles, true);
    expectRoundTrip("VMDK", {"-r", scratch.at("DISK.VMDK")}, scratch.path(), kFiles, true);
  } else {
    std::printf("VHD and VMDK not made: qemu-img is not installed\n");
  }
}

TEST(DiskImageRun, FloppiesAsEwfAndExtAndNtfsFileSystemsRoundTripToTheReport) {
  TempFolder scratch;
  // Each block needs its own tools and runs without the others; the test counts as skipped only
  // when no block ran.
  int made = 0;
  if (!missingTool({"mkfs.fat", "mcopy", "mmd", "ewfacquire"})) {
    ASSERT_TRUE(makeFatImage(scratch.path(), "FLOPPY.IMG", 1440, 12, kFiles));
    ASSERT_TRUE(
        runImageTool({"ewfacquire", "-u", "-q", "-t", "FLOPPY", "FLOPPY.IMG"}, scratch.path()));
    expectRoundTrip("EWF", {"-r", scratch.at("FLOPPY.E01")}, scratch.path(), kFiles, true);
    ++made;
  }
  if (!missingTool({"mke2fs"})) {
    const std::string stage = stageFiles(scratch.path(), kFiles);
    ASSERT_TRUE(runImageTool({"mke2fs", "-q", "-t", "ext2", "-d", stage, "EXT2.IMG", "4M"},
                             scratch.path()));
    // storedTimes is false here and for NTFS: these file systems keep instants, so the months
    // follow the zone, while the FAT floppy inside the EWF keeps its fields.
    expectRoundTrip("ext2", {"-r", scratch.at("EXT2.IMG")}, scratch.path(), kFiles, false);
    ++made;
  }
  if (!missingTool({"mkntfs", "ntfscp"})) {
    std::vector<ImageFile> rootFiles;  // ntfscp makes no folders
    for (const ImageFile& file : kFiles)
      if (file.path.find('/') == std::string::npos) rootFiles.push_back(file);
    const std::string stage = stageFiles(scratch.path(), rootFiles);
    // resize_file needs an existing file, so an empty one is made first and then stretched to 8
    // MiB for mkntfs to format.
    std::ofstream{scratch.path() + "/NTFS.IMG"};
    std::filesystem::resize_file(scratch.path() + "/NTFS.IMG", 8 << 20);
    ASSERT_TRUE(runImageTool({"mkntfs", "-q", "-F", "-Q", "NTFS.IMG"}, scratch.path()));
    for (const ImageFile& file : rootFiles)
      ASSERT_TRUE(runImageTool({"ntfscp", "-t", "NTFS.IMG", stage + "/" + file.path, file.path},
                               scratch.path()));
    expectRoundTrip("NTFS", {"-r", scratch.at("NTFS.IMG")}, scratch.path(), rootFiles, false);
    ++made;
  }
  if (made == 0) GTEST_SKIP() << "none of ewfacquire, mke2fs and mkntfs is installed";
}

TEST(DiskImageRun, ImagesFoundInFoldersArchivesCdRomsAndDisksAreOpenedWithA) {
  SKIP_WITHOUT({"mkfs.fat", "mcopy", "mmd", "sfdisk"});
  TempFolder scratch;
  const std::string top = scratch.at("FLOPPIES");
  std::filesystem::create_directories(top);
  const std::vector<ImageFile> disk1 = half(0);
  const std::vector<ImageFile> disk2 = half(1);
  // Two disks of one game named as the parts of one split image: each is a disk of its own.
  ASSERT_TRUE(makeFatImage(top, "GAME.001", 1440, 12, disk1));
  ASSERT_TRUE(makeFatImage(top, "GAME.002", 1440, 12, disk2));
  // A floppy in a ZIP, floppies on a CD-ROM image, a floppy kept on a hard disk.
  const std::time_t when = utcInstant(kFiles[0]);
  const std::string floppy1 = fileBytes(top + "/GAME.001");
  const std::string floppy2 = fileBytes(top + "/GAME.002");
  std::ofstream(top + "/GAME1.ZIP", std::ios::binary)
      << writeArchive(FixtureFormat::zip, {memberHolding("Game (Disk 1 of 2).img", floppy1, when)});
  std::ofstream(top + "/GAMES.ISO", std::ios::binary)
      << writeArchive(FixtureFormat::iso9660, {memberHolding("DISK1.IMG", floppy1, when),
                                               memberHolding("SUB/DISK2.IMA", floppy2, when)});
  ASSERT_TRUE(makePartitionedDisk(scratch.path(), "HARD.IMG", 40, "label: dos\n1MiB,30MiB,6\n"));
  ASSERT_TRUE(makeFatImage(scratch.path(), "HARD.IMG", 30 * 1024, 16, {}, 1 << 20));
  // The number after @@ is the partition's start, 1 MiB in bytes. The paths are relative to the
  // scratch folder, so HARD.IMG is filled there and only then moved beside the other images.
  ASSERT_TRUE(runImageTool({"mcopy", "-i", "HARD.IMG@@1048576", "FLOPPIES/GAME.002", "::/D.IMG"},
                           scratch.path()));
  std::filesystem::rename(scratch.at("HARD.IMG"), top + "/HARD.IMG");
  // Files that are no image keep their rows: random bytes ending their first sector in 55 AA,
  // and a text named as an image.
  std::string random(4096, '\0');
  for (std::size_t i = 0; i < random.size(); ++i) random[i] = static_cast<char>((i * 7919) >> 3);
  random[510] = '\x55';
  random[511] = '\xAA';
  std::ofstream(top + "/RANDOM.BIN", std::ios::binary) << random;
  std::ofstream(top + "/TEXT.IMG") << "no image\r\n";
  // storedTimes is true below although these are host files: noon in the middle of June stays in
  // June under both zones, and the report tells months only.
  const std::vector<ImageFile> noImages = {{"RANDOM.BIN", 4096, 1992, 6, 15, 12, 0},
                                           {"TEXT.IMG", 10, 1992, 6, 15, 12, 0}};
  for (const ImageFile& file : noImages)
    setModificationTime(top + "/" + file.path, utcInstant(file));
  std::vector<ImageFile> all = noImages;
  // One pointer per floppy copy: GAME.001, GAME.002, the ZIP's, the two on the CD-ROM and the one
  // on the hard disk. disk1 has 5 files and disk2 has 4, so with the two non-images 29 files are
  // expected; the opened images count for nothing themselves.
  for (const auto* each : {&disk1, &disk2, &disk1, &disk1, &disk2, &disk2})
    all.insert(all.end(), each->begin(), each->end());
  expectRoundTrip("-r -a", {"-r", "-a", top}, scratch.path(), all, true);
  const ListerRun run = runListerBinary({"-r", "-a", top}, scratch.path());
  const std::string folder = driveFormOf(top);
  // The ZIP member "Game (Disk 1 of 2).img" appears as GAME(DIS.IMG: in capitals, without blanks
  // and cut to eight characters before the point.
  for (const char* inner : {"\\GAME.001", "\\GAME.002", "\\GAME1.ZIP\\GAME(DIS.IMG",
                            "\\GAMES.ISO\\SUB\\DISK2.IMA", "\\HARD.IMG\\1\\D.IMG"})
    EXPECT_NE(run.out.find(headingOf(folder + inner) + "\r\n"), std::string::npos) << inner << "\n"
                                                                                   << run.out;
  EXPECT_EQ(run.err, "");
}

// The byte offset of the short entry named so (11 bytes) in the bytes, from the start.
std::size_t entryAt(const std::string& bytes, const std::string& name, std::size_t from) {
  // The search moves in whole entries of 32 bytes, so it has to begin where an entry begins.
  for (std::size_t at = from; at + 32 <= bytes.size(); at += 32)
    if (bytes.compare(at, 11, name) == 0) return at;
  return std::string::npos;
}

TEST(DiskImageRun, DamagedImagesAreListedAsFarAsTheyCanBeReadWithAWarningAndStatusOne) {
  SKIP_WITHOUT({"mkfs.fat", "mcopy", "mmd"});
  TempFolder scratch;
  const std::vector<ImageFile> files = {{"A.TXT", 100, 1992, 1, 1, 1, 1},
                                        {"SUB/B.TXT", 200, 1992, 2, 2, 2, 2},
                                        {"SUB/LOOP/C.TXT", 300, 1992, 3, 3, 3, 3}};
  ASSERT_TRUE(makeFatImage(scratch.path(), "GOOD.IMG", 1440, 12, files));
  const std::string good = fileBytes(scratch.at("GOOD.IMG"));
  // A 1.44 MB floppy: the root folder at sector 19, the clusters from sector 33, one sector each.
  const std::size_t sub = entryAt(good, "SUB        ", 19 * 512);
  ASSERT_NE(sub, std::string::npos);
  // The start cluster is a little-endian word at byte 26 of the entry. The casts keep bytes of
  // 0x80 and above from being sign-extended and spoiling the result.
  const auto subCluster =
      static_cast<unsigned char>(good[sub + 26]) | static_cast<unsigned char>(good[sub + 27]) << 8;
  // Clusters are numbered from 2, hence the subtraction: cluster 3 is sector 34, byte 17408.
  const std::size_t loop = entryAt(good, "LOOP       ", (33 + subCluster - 2) * 512);
  ASSERT_NE(loop, std::string::npos);
  std::string looping = good;  // SUB\LOOP is SUB itself
  // LOOP's start cluster becomes SUB's, so going down leads back to SUB and C.TXT can no longer be
  // reached.
  looping[loop + 26] = good[sub + 26];
  looping[loop + 27] = good[sub + 27];
  std::string noClusterSize = good;
  noClusterSize[13] = '\0';
  struct Case {
    const char* name;
    std::string bytes;
    const char* warning;
    std::vector<const char*> rows;
  } cases[] = {
      {"LOOPING.IMG", looping, "left out folder", {"A.TXT", "B.TXT"}},
      {"CUT.IMG", good.substr(0, 33 * 512), "cannot read folder", {"A.TXT"}},
      {"NOSIZE.IMG", noClusterSize, "cannot read", {}},
      {"HEADONLY.IMG", good.substr(0, 600), "cannot read", {}},
  };
  // CUT.IMG ends where the clusters begin, so its root folder can be read and SUB cannot. A vector
  // takes the cases because one more follows when the ext2 tools are there.
  std::vector<Case> all(std::begin(cases), std::end(cases));
  // An ext2 folder whose inode says it holds 4 GiB inline: the library would allocate them.
  if (!missingTool({"mke2fs", "debugfs"})) {
    const std::string stage = stageFiles(scratch.path(), files);
    ASSERT_TRUE(runImageTool({"mke2fs", "-q", "-t", "ext2", "-d", stage, "EXT2.IMG", "2M"},
                             scratch.path()));
    // debugfs takes one request with -R, so the two fields are set in two runs. 0xFFFFFFFF is 4
    // GiB less one byte.
    for (const char* field : {"flags 0x10000000", "size 0xFFFFFFFF"})
      ASSERT_TRUE(runImageTool(
          {"debugfs", "-w", "-R", std::string("set_inode_field /SUB ") + field, "EXT2.IMG"},
          scratch.path()));
    all.push_back({"INLINE.IMG", fileBytes(scratch.at("EXT2.IMG")), "left out", {"A.TXT"}});
  }
  for (const Case& c : all) {
    std::ofstream(scratch.at(c.name), std::ios::binary) << c.bytes;
    const ListerRun run = runListerBinary({"-r", scratch.at(c.name)}, scratch.path());
    EXPECT_EQ(run.status, 1) << c.name << "\n" << run.out;
    // The closing quote is left out of the search, so a path that goes on to a folder inside the
    // image matches too.
    EXPECT_NE(run.err.find(std::string("morvantic-list: ") + c.warning + " '" + scratch.at(c.name)),
              std::string::npos)
        << c.name << ": " << run.err;
    // Lines are counted, not just looked for: if LOOPING.IMG's loop were followed once more, B.TXT
    // would come twice and the count would be 3, not 2.
    long rows = 0;
    for (const std::string& line : crlfLinesOf(run.out))
      for (const char* row : c.rows)
        if (line.rfind(std::string(row) + " ", 0) == 0) ++rows;
    EXPECT_EQ(rows, static_cast<long>(c.rows.size())) << c.name << ": each row once\n" << run.out;
  }
}

}  // namespace
}  // namespace morvantic::list
