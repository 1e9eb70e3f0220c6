/*
 * Finds an ext inode's raw record by arithmetic on the superblock and its group's descriptor, then
 * compares the size it claims with the room an inode has. Each step needs numbers from the one
 * before, and a failed read or an implausible number ends the search with true.
 */
#include "list/ext_inode.h"

#include <array>
#include <span>

#include "list/tsk_library.h"

namespace morvantic::list {

namespace {

constexpr std::uint32_t kInlineDataFlag = 0x10000000;
constexpr std::uint32_t kSixtyFourBitFeature = 0x80;

// The little-endian number of `length` bytes at `at`; 0 where they do not all lie in the bytes.
std::uint64_t little(std::span<const unsigned char> bytes, std::size_t at, int length) {
  const auto count = static_cast<std::size_t>(length);
  // Subtracting only after the first test keeps the unsigned difference from wrapping.
  if (at > bytes.size() || count > bytes.size() - at) return 0;
  std::uint64_t value = 0;
  for (std::size_t i = count; i > 0; --i) value = value << 8 | bytes[at + i - 1];
  return value;
}

template <std::size_t N>
bool readAt(TSK_FS_INFO* fs, std::uint64_t offset, std::array<unsigned char, N>& into) {
  return tsk().tsk_fs_read(fs, static_cast<TSK_OFF_T>(offset), reinterpret_cast<char*>(into.data()),
                           N) == static_cast<ssize_t>(N);
}

}  // namespace

bool extInodeMayBeRead(TSK_FS_INFO* fs, std::uint64_t number) {
  std::array<unsigned char, 256> super{};
  if (number == 0 || !readAt(fs, 1024, super)) return true;
  const std::uint64_t perGroup = little(super, 40, 4);
  const std::uint64_t logBlockSize = little(super, 24, 4);
  // Rules out a division by zero below and limits blocks to 1024 << 6, or 64 KiB.
  if (perGroup == 0 || logBlockSize > 6) return true;
  const std::uint64_t blockSize = std::uint64_t{1024} << logBlockSize;
  const std::uint64_t inodeSize = little(super, 76, 4) >= 1 ? little(super, 88, 2) : 128;
  const bool sixtyFourBit = (little(super, 96, 4) & kSixtyFourBitFeature) != 0;
  const std::uint64_t descriptorSize = sixtyFourBit ? little(super, 254, 2) : 32;
  if (inodeSize < 128 || descriptorSize < 32) return true;
  // Inode numbers start at 1: with 8192 per group, inode 8193 is index 0 of group 1.
  const std::uint64_t group = (number - 1) / perGroup;
  const std::uint64_t index = (number - 1) % perGroup;
  std::array<unsigned char, 64> descriptor{};
  // The descriptors start in the block after the superblock's: a first data block of 1 with 1 KiB
  // blocks gives 2048, and 0 with 4 KiB blocks gives 4096.
  const std::uint64_t table = (little(super, 20, 4) + 1) * blockSize + group * descriptorSize;
  if (!readAt(fs, table, descriptor)) return true;
  std::uint64_t inodeTable = little(descriptor, 8, 4);
  // In a 32-byte descriptor these bytes belong to the next one, so the high half is taken only
  // from 64 bytes on.
  if (descriptorSize >= 64) inodeTable |= little(descriptor, 40, 4) << 32;
  std::array<unsigned char, 128> inode{};
  if (!readAt(fs, inodeTable * blockSize + index * inodeSize, inode)) return true;
  const std::uint64_t size = little(inode, 4, 4) | little(inode, 108, 4) << 32;
  return (little(inode, 32, 4) & kInlineDataFlag) == 0 || size <= inodeSize;
}

}  // namespace morvantic::list
