/*
 * Decides from fixed offsets in a file's opening bytes whether it is a container, a bare file
 * system or a partitioned disk. The byte readers give 0 past the end, so short input fails the
 * signature tests instead of being read out of bounds. The tests run in a fixed order and the
 * first match wins. Reading the image itself adds one more look, further in, when a partition
 * table was found.
 */
#include "list/disk_image_sniffer.h"

#include <array>
#include <cstdint>
#include <string>

namespace morvantic::list {

namespace {

constexpr std::size_t kSector = 512;

std::uint32_t byteAt(std::string_view bytes, std::size_t at) {
  return at < bytes.size() ? static_cast<unsigned char>(bytes[at]) : 0;
}
std::uint32_t little16(std::string_view bytes, std::size_t at) {
  return byteAt(bytes, at) | byteAt(bytes, at + 1) << 8;
}
std::uint32_t little32(std::string_view bytes, std::size_t at) {
  return little16(bytes, at) | little16(bytes, at + 2) << 16;
}
bool holdsAt(std::string_view bytes, std::size_t at, std::string_view text) {
  // The size test must come first: substr throws when the position lies past the end.
  return bytes.size() >= at + text.size() && bytes.substr(at, text.size()) == text;
}
bool endsInBootSignature(std::string_view bytes) {
  return byteAt(bytes, 510) == 0x55 && byteAt(bytes, 511) == 0xAA && bytes.size() >= kSector;
}
bool isPowerOfTwo(std::uint32_t n) {
  return n != 0 && (n & (n - 1)) == 0;
}

// A FAT boot sector: a jump, and a parameter block whose fields all lie in their ranges.
bool isFatBootSector(std::string_view bytes) {
  if (bytes.size() < kSector) return false;
  const std::uint32_t jump = byteAt(bytes, 0);
  // The signature 55 AA is not asked for here, so a boot sector without it still passes on its
  // jump and fields.
  if (!(jump == 0xE9 || (jump == 0xEB && byteAt(bytes, 2) == 0x90))) return false;
  const std::uint32_t sectorSize = little16(bytes, 11);
  const std::uint32_t media = byteAt(bytes, 21);
  return (sectorSize == 512 || sectorSize == 1024 || sectorSize == 2048 || sectorSize == 4096) &&
         isPowerOfTwo(byteAt(bytes, 13)) && little16(bytes, 14) >= 1 &&
         (byteAt(bytes, 16) == 1 || byteAt(bytes, 16) == 2) && (media == 0xF0 || media >= 0xF8);
}

// A master boot record: its signature, and four entries that are each empty or a partition
// with a start and a length, at least one of them a partition.
bool isPartitionTable(std::string_view bytes) {
  if (!endsInBootSignature(bytes)) return false;
  int partitions = 0;
  for (std::size_t entry = 446; entry < 510; entry += 16) {
    const std::uint32_t status = byteAt(bytes, entry);
    // The status is checked even in an entry whose type is 0, so stray bytes there refuse the
    // whole table.
    if (status != 0 && status != 0x80) return false;
    if (byteAt(bytes, entry + 4) == 0) continue;
    if (little32(bytes, entry + 8) == 0 || little32(bytes, entry + 12) == 0) return false;
    ++partitions;
  }
  return partitions > 0;
}

bool isExtSuperblock(std::string_view bytes) {
  constexpr std::size_t kAt = 1024;
  // The field at 24 is a shift of 1024: 6, the largest taken, means blocks of 64 KiB.
  return little16(bytes, kAt + 56) == 0xEF53 && little32(bytes, kAt + 24) <= 6 &&
         little32(bytes, kAt) != 0 && little32(bytes, kAt + 76) <= 1;
}

bool isHfsPlusHeader(std::string_view bytes) {
  constexpr std::size_t kAt = 1024;
  // HFS+ stores numbers with the high byte first, so 00 04 gives 4.
  const std::uint32_t version = byteAt(bytes, kAt + 2) << 8 | byteAt(bytes, kAt + 3);
  return (holdsAt(bytes, kAt, "H+") && version == 4) || (holdsAt(bytes, kAt, "HX") && version == 5);
}

}  // namespace

ImageKind sniffFirstBytes(std::string_view first) {
  if (holdsAt(first, 0, "conectix")) return ImageKind::vhd;
  if (holdsAt(first, 0, "KDMV")) return ImageKind::vmdk;
  // The length is given because the signature ends in a zero byte, which would otherwise be cut
  // off.
  if (holdsAt(first, 0, std::string_view("EVF\x09\x0D\x0A\xFF\x00", 8))) return ImageKind::ewf;
  if (holdsAt(first, 3, "NTFS    ") || holdsAt(first, 3, "EXFAT   ")) return ImageKind::fileSystem;
  // Comes before the partition test, since a FAT boot sector may end in 55 AA too.
  if (isFatBootSector(first)) return ImageKind::fileSystem;
  if (holdsAt(first, kSector, "EFI PART") || isPartitionTable(first)) return ImageKind::partitioned;
  if (isExtSuperblock(first) || isHfsPlusHeader(first)) return ImageKind::fileSystem;
  return ImageKind::none;
}

ImageKind sniffImage(ImageBytes& bytes) {
  std::array<char, kImageSniffBytes> first;
  const std::int64_t n = bytes.readAt(0, first.data(), first.size());
  // No image is shorter than its first sector.
  if (n < static_cast<std::int64_t>(kSector)) return ImageKind::none;
  // The array is not initialised, so the view must stop at the n bytes that were read.
  const ImageKind kind = sniffFirstBytes({first.data(), static_cast<std::size_t>(n)});
  if (kind != ImageKind::partitioned) return kind;
  // The first volume descriptor of a CD-ROM image lies at sector 16 of 2048 bytes.
  constexpr std::int64_t kDiscSignatureAt = 16 * 2048 + 1;
  std::string signature(5, '\0');
  // This is byte 32769; an image too short to reach it gives fewer than 5 bytes and stays
  // partitioned.
  if (bytes.readAt(kDiscSignatureAt, signature.data(), signature.size()) == 5 &&
      signature == "CD001")
    return ImageKind::none;
  return kind;
}

}  // namespace morvantic::list
