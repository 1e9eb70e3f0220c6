/*
 * Checks how an image is told by its bytes. Small helpers lay a few fields or a signature into a
 * zero-filled block of kImageSniffBytes, and sniffFirstBytes has to name its kind, or none when a
 * single field is spoiled or the block is random. sniffImage is tested last on whole byte sources,
 * as its answer also depends on a CD-ROM signature further in.
 */
#include "list/disk_image_sniffer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace morvantic::list {
namespace {

// Stores the low byte first: 0xEF53 becomes 53 EF and 2880 becomes 40 0B. The string has to reach
// at + 1 already, as nothing here grows it.
void put16(std::string& bytes, std::size_t at, unsigned value) {
  bytes[at] = static_cast<char>(value & 0xFF);
  bytes[at + 1] = static_cast<char>(value >> 8);
}
void put32(std::string& bytes, std::size_t at, unsigned value) {
  put16(bytes, at, value & 0xFFFF);
  put16(bytes, at + 2, value >> 16);
}

// The boot sector mkfs.fat writes on a 1.44 MB floppy, its fields only.
std::string floppyBootSector() {
  // The fields agree with each other: 2880 sectors of 512 bytes make 1440 K, and 224 root entries
  // of 32 bytes fill 14 sectors.
  std::string bytes(kImageSniffBytes, '\0');
  bytes.replace(0, 3, "\xEB\x3C\x90");
  put16(bytes, 11, 512);
  bytes[13] = 1;
  put16(bytes, 14, 1);
  bytes[16] = 2;
  put16(bytes, 17, 224);
  put16(bytes, 19, 2880);
  bytes[21] = '\xF0';
  bytes[510] = '\x55';
  bytes[511] = '\xAA';
  return bytes;
}

// Fills the first of the table's four 16-byte entries and leaves the others zero. Start and length
// are in sectors, so a length of 61440 is 30 MiB.
std::string partitionTable(unsigned status, unsigned type, unsigned start, unsigned length) {
  std::string bytes(kImageSniffBytes, '\0');
  bytes[446] = static_cast<char>(status);
  bytes[446 + 4] = static_cast<char>(type);
  put32(bytes, 446 + 8, start);
  put32(bytes, 446 + 12, length);
  bytes[510] = '\x55';
  bytes[511] = '\xAA';
  return bytes;
}

// Works on its own copy, so one block of zeros serves many cases. The text replaces as many bytes
// as it has, which keeps the size as long as it fits.
std::string withAt(std::string bytes, std::size_t at, std::string_view text) {
  bytes.replace(at, text.size(), text);
  return bytes;
}

TEST(DiskImageSniffer, FirstBytesTellFileSystemsPartitionTablesAndContainers) {
  const std::string zeros(kImageSniffBytes, '\0');
  std::string ext = zeros;
  put32(ext, 1024, 128);  // inodes
  put16(ext, 1024 + 56, 0xEF53);
  std::string badSectorSize = floppyBootSector();
  put16(badSectorSize, 11, 500);
  std::string noMedia = floppyBootSector();
  noMedia[21] = 0x12;
  struct Case {
    const char* what;
    std::string bytes;
    ImageKind kind;
  } cases[] = {
      {"a FAT floppy", floppyBootSector(), ImageKind::fileSystem},
      {"a sector size of 500", badSectorSize, ImageKind::none},
      {"no media byte", noMedia, ImageKind::none},
      {"NTFS", withAt(zeros, 3, "NTFS    "), ImageKind::fileSystem},
      {"exFAT", withAt(zeros, 3, "EXFAT   "), ImageKind::fileSystem},
      {"ext2", ext, ImageKind::fileSystem},
      {"HFS+", withAt(zeros, 1024, std::string("H+\0\x04", 4)), ImageKind::fileSystem},
      {"an MBR", partitionTable(0x80, 0x06, 2048, 61440), ImageKind::partitioned},
      {"an MBR entry of no length", partitionTable(0x00, 0x06, 2048, 0), ImageKind::none},
      {"an MBR status of 0x12", partitionTable(0x12, 0x06, 2048, 100), ImageKind::none},
      {"55 AA and no entry", partitionTable(0, 0, 0, 0), ImageKind::none},
      {"a GPT", withAt(zeros, 512, "EFI PART"), ImageKind::partitioned},
      {"a VHD", withAt(zeros, 0, "conectix"), ImageKind::vhd},
      {"a VMDK", withAt(zeros, 0, "KDMV"), ImageKind::vmdk},
      {"an EWF", withAt(zeros, 0, std::string("EVF\x09\x0D\x0A\xFF\x00", 8)), ImageKind::ewf},
      {"a VMDK descriptor", withAt(zeros, 0, "# Disk DescriptorFile"), ImageKind::none},
      {"text", "A text file named DISK.IMG\r\n", ImageKind::none},
      {"nothing", "", ImageKind::none},
      {"a short boot sector", floppyBootSector().substr(0, 100), ImageKind::none},
  };
  for (const Case& c : cases) EXPECT_EQ(sniffFirstBytes(c.bytes), c.kind) << c.what;
}

TEST(DiskImageSniffer, RandomBytesThatEndTheirFirstSectorIn55AAAreNoImage) {
  // The seed is fixed and the standard sets the engine's sequence, so a failing trial number
  // stands for the same bytes on each run.
  std::mt19937 random(1993);
  for (int trial = 0; trial < 2000; ++trial) {
    std::string bytes(kImageSniffBytes, '\0');
    for (char& c : bytes) c = static_cast<char>(random());
    bytes[510] = '\x55';
    bytes[511] = '\xAA';
    ASSERT_EQ(sniffFirstBytes(bytes), ImageKind::none) << "trial " << trial;
  }
}

TEST(DiskImageSniffer, AHybridCdRomImageWithAPartitionTableStaysWithTheArchiveReader) {
  std::string disc = partitionTable(0x80, 0x17, 64, 1000);
  disc.resize(40000, '\0');
  MemoryBytes plainDisk(disc);
  EXPECT_EQ(sniffImage(plainDisk), ImageKind::partitioned);
  // Sector 16 of 2048 bytes begins at 32768 and the signature one byte later, within the 40000
  // bytes set above. These five bytes alone turn the answer from partitioned to none.
  disc.replace(16 * 2048 + 1, 5, "CD001");
  MemoryBytes hybrid(disc);
  EXPECT_EQ(sniffImage(hybrid), ImageKind::none);
  MemoryBytes empty("");
  EXPECT_EQ(sniffImage(empty), ImageKind::none);
}

}  // namespace
}  // namespace morvantic::list
