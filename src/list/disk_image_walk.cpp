#include "list/disk_image_walk.h"

#include <algorithm>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "list/archive_sniffer.h"
#include "list/disk_image_sniffer.h"
#include "list/ext_inode.h"
#include "list/fat_entry.h"
#include "list/image_bytes.h"
#include "list/image_file_source.h"
#include "list/listing_lines.h"
#include "list/row_date.h"
#include "list/tsk_library.h"

namespace morvantic::list {

namespace {

struct FileSystemCloser {
  void operator()(TSK_FS_INFO* fs) const { tsk().tsk_fs_close(fs); }
};
struct VolumesCloser {
  void operator()(TSK_VS_INFO* volumes) const { tsk().tsk_vs_close(volumes); }
};
struct FolderCloser {
  void operator()(TSK_FS_DIR* folder) const { tsk().tsk_fs_dir_close(folder); }
};
struct FileCloser {
  void operator()(TSK_FS_FILE* file) const { tsk().tsk_fs_file_close(file); }
};
using FileSystem = std::unique_ptr<TSK_FS_INFO, FileSystemCloser>;
using Volumes = std::unique_ptr<TSK_VS_INFO, VolumesCloser>;
using Folder = std::unique_ptr<TSK_FS_DIR, FolderCloser>;
using File = std::unique_ptr<TSK_FS_FILE, FileCloser>;

// NTFS keeps its own files in the first records of its table; the root folder is one of them.
constexpr TSK_INUM_T kFirstNtfsUserRecord = 24;

std::uint32_t little16(const std::array<char, 512>& bytes, std::size_t at) {
  return static_cast<unsigned char>(bytes[at]) | static_cast<unsigned char>(bytes[at + 1]) << 8;
}
std::uint32_t little32(const std::array<char, 512>& bytes, std::size_t at) {
  return little16(bytes, at) | little16(bytes, at + 2) << 16;
}

// Where a FAT volume keeps its directory entries. The library numbers a FAT file by the place of
// its short entry: entries count from the first sector after the FATs (the root folder of
// FAT12 and FAT16, the clusters of FAT32), three numbers below the first entry. The entry is
// then read from the directory's own data at that place, and trusted only where it agrees with
// what the library says of the file.
struct FatEntries {
  std::uint64_t firstSector = 0;
  std::uint32_t sectorSize = 0;
  std::uint32_t rootCluster = 0;  // FAT32's; 0, as subfolders' entries name it, elsewhere

  bool read(TSK_FS_INFO* fs) {
    std::array<char, 512> boot{};
    if (tsk().tsk_fs_read(fs, 0, boot.data(), boot.size()) != static_cast<ssize_t>(boot.size()))
      return false;
    if (fs->ftype == TSK_FS_TYPE_EXFAT) {
      // exFAT numbers its entries from its cluster heap, whose sector size is a power of two.
      const unsigned shift = static_cast<unsigned char>(boot[108]);
      if (shift < 9 || shift > 12) return false;
      sectorSize = 1U << shift;
      firstSector = little32(boot, 88);
      return true;
    }
    sectorSize = little16(boot, 11);
    if (sectorSize < 512 || sectorSize % 32 != 0) return false;
    std::uint32_t fatSectors = little16(boot, 22);
    if (fatSectors == 0) {
      fatSectors = little32(boot, 36);
      rootCluster = little32(boot, 44);
    }
    firstSector =
        little16(boot, 14) + std::uint64_t{static_cast<unsigned char>(boot[16])} * fatSectors;
    return true;
  }

  // The 32 bytes of the file's short entry, if they can be read.
  std::optional<std::string> entryOf(TSK_FS_INFO* fs, TSK_INUM_T number) const {
    constexpr TSK_INUM_T kFirstEntryNumber = 3;
    if (sectorSize == 0 || number < kFirstEntryNumber) return std::nullopt;
    const std::uint64_t perSector = sectorSize / kFatEntrySize;
    const std::uint64_t index = number - kFirstEntryNumber;
    const std::uint64_t sector = firstSector + index / perSector;
    const std::uint64_t at = sector * sectorSize + (index % perSector) * kFatEntrySize;
    if (at > static_cast<std::uint64_t>(fs->img_info->size)) return std::nullopt;
    std::string entry(kFatEntrySize, '\0');
    if (tsk().tsk_fs_read(fs, static_cast<TSK_OFF_T>(at), entry.data(), entry.size()) !=
        static_cast<ssize_t>(entry.size()))
      return std::nullopt;
    return entry;
  }
};

// No folder holds more than this (a FAT folder holds 65,536 entries of 32 bytes at most): the
// library would take time that grows with the square of a larger one's blocks.
constexpr TSK_OFF_T kLargestFolder = TSK_OFF_T{32} << 20;

constexpr const char* kDamagedInode =
    "its inode is damaged: it holds its data inline, and more than an inode holds";

// Why the folder is not to be read, where its stored size is larger than the image or than
// any folder; empty where it may be read. Only the folder's own record is read for this.
std::string folderTooLarge(TSK_FS_INFO* fs, TSK_INUM_T number) {
  if (TSK_FS_TYPE_ISEXT(fs->ftype) && !extInodeMayBeRead(fs, number)) return kDamagedInode;
  tsk().tsk_error_reset();
  const File folder(tsk().tsk_fs_file_open_meta(fs, nullptr, number));
  if (!folder || folder->meta == nullptr) return {};  // the folder's reading says why
  const TSK_OFF_T size = folder->meta->size;
  if (size <= std::min(kLargestFolder, fs->img_info->size)) return {};
  return "its stored size of " + std::to_string(size) + " bytes is larger than " +
         (size > fs->img_info->size ? "the image" : "any folder");
}

// The identity of a FAT folder whose data starts at the cluster.
std::uint64_t clusterIdentity(std::uint32_t cluster) {
  return std::uint64_t{1} << 63 | cluster;
}

// A folder waiting to be listed.
struct PendingFolder {
  TSK_INUM_T number;
  // What tells the folder from every other: on FAT the first cluster of its data (two entries
  // that point at one cluster are one folder), elsewhere its number.
  std::uint64_t identity;
  std::string form;
  std::string path;  // inside the image, for messages
};

// The path inside the image of the folder's entry of the name.
std::string entryPath(const PendingFolder& folder, const char* name) {
  std::string path = folder.path;
  if (!path.empty()) path += '/';
  path += name != nullptr ? name : "";
  return path;
}

class ImageWalk {
 public:
  ImageWalk(const ImagePlace& place, const ArchiveSettings& settings, DecompressionBudget& budget,
            HeadingRuns& runs, ListMessages& messages)
      : place_(place), settings_(settings), budget_(budget), runs_(runs), messages_(messages) {}

  ArchiveResult run(TSK_IMG_INFO* image, ImageKind kind);

 private:
  ArchiveResult listPartitions(TSK_IMG_INFO* image);
  bool listFileSystem(TSK_FS_INFO* fs, const std::string& form, const std::string& path);
  bool listFolder(TSK_FS_INFO* fs, const PendingFolder& folder,
                  std::vector<PendingFolder>& subfolders);
  void listEntry(TSK_FS_INFO* fs, const PendingFolder& folder, TSK_FS_FILE* file,
                 std::vector<PendingFolder>& subfolders);
  bool isOwnFile(TSK_FS_INFO* fs, const PendingFolder& folder, const TSK_FS_FILE* file) const;
  void writeRow(const PendingFolder& folder, const std::string& path, std::string_view name,
                std::int64_t size, const std::optional<RowDate>& date, const std::string& why);
  bool listedAsImage(TSK_FS_FILE* file, const std::string& path, const std::string& form);
  bool listedAsArchive(TSK_FS_FILE* file, const std::string& path, const std::string& form);
  std::string messagePath(const std::string& path) const {
    std::string joined(place_.hostPath);
    if (path.empty()) return joined;
    joined += '/';
    joined += path;
    return joined;
  }

  const ImagePlace& place_;
  const ArchiveSettings& settings_;
  DecompressionBudget& budget_;
  HeadingRuns& runs_;
  ListMessages& messages_;
  FatEntries fat_;
  std::unordered_set<std::uint64_t> visited_;
  std::uint64_t entriesLeft_ = 0;  // how many more entries this file system may give
  std::string rootWhy_;            // why the last root folder could not be read
};

ArchiveResult ImageWalk::run(TSK_IMG_INFO* image, ImageKind kind) {
  if (kind != ImageKind::fileSystem) {
    ArchiveResult partitions = listPartitions(image);
    if (partitions.outcome != ArchiveOutcome::notArchive) return partitions;
  }
  tsk().tsk_error_reset();
  FileSystem fs(tsk().tsk_fs_open_img(image, 0, TSK_FS_TYPE_DETECT));
  // A CD-ROM image is the archive reader's, whose listings it keeps.
  if (!fs || TSK_FS_TYPE_ISISO9660(fs->ftype)) {
    if (kind == ImageKind::partitioned) return {};
    return {ArchiveOutcome::unreadable, imageErrorText("no file system in it can be read")};
  }
  if (!listFileSystem(fs.get(), std::string(place_.form), {}))
    return {ArchiveOutcome::unreadable, "its root folder cannot be read: " + rootWhy_};
  return {ArchiveOutcome::listed, {}};
}

// The partition table to open: a GPT by name, as the library's detection, which finds its
// protective MBR too, loses some of what it read then; any other as the library detects it.
TSK_VS_TYPE_ENUM volumeSystemOf(TSK_IMG_INFO* image) {
  std::array<char, 8> signature{};
  const bool gpt = tsk().tsk_img_read(image, 512, signature.data(), signature.size()) ==
                       static_cast<ssize_t>(signature.size()) &&
                   std::string_view(signature.data(), signature.size()) == "EFI PART";
  return gpt ? TSK_VS_TYPE_GPT : TSK_VS_TYPE_DETECT;
}

// The number a partition's folder level is named by.
int partitionNumber(const TSK_VS_INFO* volumes, const TSK_VS_PART_INFO* part, int logicalSeen,
                    int ordinal) {
  if (volumes->vstype == TSK_VS_TYPE_DOS)
    return part->table_num == 0 ? part->slot_num + 1 : 4 + logicalSeen;
  if (volumes->vstype == TSK_VS_TYPE_GPT && part->slot_num >= 0) return part->slot_num + 1;
  return ordinal;
}

ArchiveResult ImageWalk::listPartitions(TSK_IMG_INFO* image) {
  tsk().tsk_error_reset();
  Volumes volumes(tsk().tsk_vs_open(image, 0, volumeSystemOf(image)));
  if (!volumes) return {};
  int listed = 0;
  int logicalSeen = 0;
  int ordinal = 0;
  for (TSK_PNUM_T at = 0; at < volumes->part_count; ++at) {
    const TSK_VS_PART_INFO* part = tsk().tsk_vs_part_get(volumes.get(), at);
    if (part == nullptr || (part->flags & TSK_VS_PART_FLAG_ALLOC) == 0) continue;
    ++ordinal;
    if (volumes->vstype == TSK_VS_TYPE_DOS && part->table_num != 0) ++logicalSeen;
    const int number = partitionNumber(volumes.get(), part, logicalSeen, ordinal);
    tsk().tsk_error_reset();
    FileSystem fs(tsk().tsk_fs_open_vol(part, TSK_FS_TYPE_DETECT));
    if (!fs || TSK_FS_TYPE_ISISO9660(fs->ftype)) continue;
    const std::string partPath = std::to_string(number);
    if (listFileSystem(fs.get(), subfolderForm(place_.form, partPath), partPath))
      ++listed;
    else
      messages_.warn("cannot read", messagePath(partPath),
                     "its root folder cannot be read: " + rootWhy_);
  }
  if (listed == 0)
    return {ArchiveOutcome::unreadable,
            "none of its partitions holds a file system that morvantic-list can read"};
  return {ArchiveOutcome::listed, {}};
}

bool ImageWalk::listFileSystem(TSK_FS_INFO* fs, const std::string& form, const std::string& path) {
  visited_.clear();
  fat_ = {};
  if (TSK_FS_TYPE_ISFAT(fs->ftype) && !fat_.read(fs) && fs->ftype != TSK_FS_TYPE_EXFAT)
    messages_.warn("cannot read all of", messagePath(path),
                   "its boot sector cannot be read again: its rows take the library's names");
  // A directory entry takes 32 bytes on FAT and at least 8 elsewhere: more entries than that
  // are a damaged image's, which is read no further.
  entriesLeft_ = static_cast<std::uint64_t>(std::max<TSK_OFF_T>(0, fs->img_info->size)) / 8 + 4096;
  std::vector<PendingFolder> pending;
  const std::uint64_t rootIdentity =
      TSK_FS_TYPE_ISFAT(fs->ftype) ? clusterIdentity(fat_.rootCluster) : fs->root_inum;
  pending.push_back({fs->root_inum, rootIdentity, form, path});
  bool rootRead = false;
  for (bool first = true; !pending.empty(); first = false) {
    const PendingFolder folder = std::move(pending.back());
    pending.pop_back();
    std::vector<PendingFolder> subfolders;
    const bool read = listFolder(fs, folder, subfolders);
    if (first) rootRead = read;
    for (auto it = subfolders.rbegin(); it != subfolders.rend(); ++it)
      pending.push_back(std::move(*it));
  }
  return rootRead;
}

bool ImageWalk::listFolder(TSK_FS_INFO* fs, const PendingFolder& folder,
                           std::vector<PendingFolder>& subfolders) {
  const std::string where = messagePath(folder.path);
  if (!visited_.insert(folder.identity).second) {
    messages_.warn("left out folder", where, "it is listed already: the image's folders loop");
    return true;
  }
  const bool root = folder.number == fs->root_inum;
  // A root that cannot be read leaves the file system to be reported as a whole.
  if (std::string why = folderTooLarge(fs, folder.number); !why.empty()) {
    if (!root) messages_.warn("cannot read folder", where, why);
    rootWhy_ = std::move(why);
    return !root;
  }
  tsk().tsk_error_reset();
  Folder entries(tsk().tsk_fs_dir_open_meta(fs, folder.number));
  if (!entries) {
    std::string why = imageErrorText("it cannot be read");
    if (!root) messages_.warn("cannot read folder", where, why);
    rootWhy_ = std::move(why);
    return !root;
  }
  const std::uint64_t runsBefore = runs_.started();
  const std::size_t count = tsk().tsk_fs_dir_getsize(entries.get());
  for (std::size_t at = 0; at < count; ++at) {
    if (entriesLeft_ == 0) {
      messages_.warn("cannot read all of", where,
                     "it holds more entries than the image has room for");
      break;
    }
    --entriesLeft_;
    // The library reads each entry's inode as it gives the entry: a damaged one is named first.
    const TSK_FS_NAME* name = tsk().tsk_fs_dir_get_name(entries.get(), at);
    if (name != nullptr && TSK_FS_TYPE_ISEXT(fs->ftype) &&
        !extInodeMayBeRead(fs, name->meta_addr)) {
      messages_.warn("left out", messagePath(entryPath(folder, name->name)), kDamagedInode);
      continue;
    }
    File file(tsk().tsk_fs_dir_get(entries.get(), at));
    if (file) listEntry(fs, folder, file.get(), subfolders);
  }
  if (runs_.started() == runsBefore) runs_.enter(folder.form);
  runs_.end();
  return true;
}

// Whether the entry is the file system's own, or no file at all.
bool ImageWalk::isOwnFile(TSK_FS_INFO* fs, const PendingFolder& folder,
                          const TSK_FS_FILE* file) const {
  const TSK_FS_NAME* name = file->name;
  const TSK_FS_META* meta = file->meta;
  if (name == nullptr || meta == nullptr || name->name == nullptr) return true;
  if ((name->flags & TSK_FS_NAME_FLAG_ALLOC) == 0) return true;
  const std::string_view text(name->name);
  if (text.empty() || text == "." || text == "..") return true;
  if (meta->type == TSK_FS_META_TYPE_VIRT || meta->type == TSK_FS_META_TYPE_VIRT_DIR) return true;
  if (TSK_FS_TYPE_ISNTFS(fs->ftype) && meta->addr < kFirstNtfsUserRecord) return true;
  const bool inRoot = folder.number == fs->root_inum;
  if (inRoot && TSK_FS_TYPE_ISEXT(fs->ftype) && text == "lost+found") return true;
  if (inRoot && TSK_FS_TYPE_ISHFS(fs->ftype) &&
      (text == ".journal" || text == ".journal_info_block" ||
       text.find("HFS+ Private") != std::string_view::npos))
    return true;
  return false;
}

void ImageWalk::listEntry(TSK_FS_INFO* fs, const PendingFolder& folder, TSK_FS_FILE* file,
                          std::vector<PendingFolder>& subfolders) {
  if (isOwnFile(fs, folder, file)) return;
  const TSK_FS_META* meta = file->meta;
  const bool isFolder = meta->type == TSK_FS_META_TYPE_DIR;
  if (!isFolder && meta->type != TSK_FS_META_TYPE_REG) return;  // links and devices
  std::string path = entryPath(folder, file->name->name);
  std::string rowName = listedName(file->name->name);
  std::string partName = folderPartName(file->name->name);
  std::optional<RowDate> stored;
  bool storedDate = false;
  std::uint64_t identity = meta->addr;
  if (TSK_FS_TYPE_ISFAT(fs->ftype)) {
    const std::optional<std::string> entry = fat_.entryOf(fs, meta->addr);
    if (fs->ftype == TSK_FS_TYPE_EXFAT) {
      if (entry && static_cast<unsigned char>((*entry)[0]) == 0x85) {
        stored = exfatEntryDate(*entry);
        storedDate = true;
      }
    } else if (entry && fatEntryKind(*entry) == FatEntryKind::volumeLabel) {
      return;
    } else if (entry && fatEntryKind(*entry) == FatEntryKind::shortEntry &&
               ((static_cast<unsigned char>((*entry)[11]) & 0x10) != 0) == isFolder &&
               (isFolder || shortEntrySize(*entry) == static_cast<std::uint64_t>(meta->size))) {
      rowName = shortEntryName(*entry);
      partName = rowName;
      identity = clusterIdentity(shortEntryCluster(*entry));
      stored = shortEntryDate(*entry);
      storedDate = true;
    }
  }
  if (isFolder) {
    subfolders.push_back({meta->addr, identity, folder.form + '\\' + partName, std::move(path)});
    return;
  }
  // An image inside is one more folder level, named as its row would be.
  if (settings_.openFound && (listedAsImage(file, path, folder.form + '\\' + rowName) ||
                              listedAsArchive(file, path, folder.form + '\\' + rowName)))
    return;
  std::string why;
  const std::optional<RowDate> date = storedDate ? rowDateOfFile(meta->size, stored, why)
                                                 : rowDateOfFile(meta->size, meta->mtime, why);
  writeRow(folder, path, rowName, meta->size, date, why);
}

void ImageWalk::writeRow(const PendingFolder& folder, const std::string& path,
                         std::string_view name, std::int64_t size,
                         const std::optional<RowDate>& date, const std::string& why) {
  if (!date) {
    messages_.warn("left out", messagePath(path), why);
    return;
  }
  runs_.enter(folder.form);
  runs_.row(name, size, *date);
}

// Reads the file into memory when its first bytes show a raw disk image, and lists it in place
// of its row. False when it keeps its row.
bool ImageWalk::listedAsImage(TSK_FS_FILE* file, const std::string& path, const std::string& form) {
  const TSK_OFF_T size = file->meta->size;
  // A file larger than the image around it is a damaged image's, and no image to read.
  if (size < 512 || size > file->fs_info->img_info->size || budget_.spent()) return false;
  std::string first(kImageSniffBytes, '\0');
  const ssize_t n =
      tsk().tsk_fs_file_read(file, 0, first.data(), first.size(), TSK_FS_FILE_READ_FLAG_NONE);
  if (n <= 0) return false;
  first.resize(static_cast<std::size_t>(n));
  const ImageKind kind = sniffFirstBytes(first);
  if (kind == ImageKind::none) return false;
  const std::string where = messagePath(path);
  if (isContainer(kind)) {
    messages_.warn("listed as a file", where,
                   "a VHD, VMDK or EWF container is read only where it lies on disk");
    return false;
  }
  if (static_cast<std::uint64_t>(size) > settings_.mostHeldInMemory) {
    messages_.warn("listed as a file", where,
                   "a disk image inside another is read into memory up to " +
                       std::to_string(settings_.mostHeldInMemory) + " bytes, and this one holds " +
                       std::to_string(size));
    return false;
  }
  if (place_.depth >= settings_.mostNested) {
    messages_.warn("listed as a file", where,
                   "archives and images inside others are opened " +
                       std::to_string(settings_.mostNested) + " levels deep, no deeper");
    return false;
  }
  if (!budget_.charge(static_cast<std::uint64_t>(size))) return false;
  std::string bytes(static_cast<std::size_t>(size), '\0');
  const ssize_t read =
      tsk().tsk_fs_file_read(file, 0, bytes.data(), bytes.size(), TSK_FS_FILE_READ_FLAG_NONE);
  if (read != static_cast<ssize_t>(size)) {
    messages_.warn("cannot read", where, imageErrorText("its data cannot be read"));
    return false;
  }
  MemoryBytes inMemory(std::move(bytes));
  std::string why;
  const std::unique_ptr<OpenedImage> inner = openRawImage(inMemory, why);
  if (!inner) return false;
  runs_.end();
  const ImagePlace innerPlace{where, form, place_.depth + 1};
  const ArchiveResult result =
      listOpenedImage(*inner, kind, innerPlace, settings_, budget_, runs_, messages_);
  if (result.outcome == ArchiveOutcome::unreadable)
    messages_.warn("listed as a file", where, result.why);
  return result.outcome == ArchiveOutcome::listed;
}

// What the file's first bytes say it is, read from the image before any reader is made, as a
// member's are in an archive.
Sniffed sniffFile(ImageFileSource& source) {
  Sniffed sniffed = sniff(source.bytesAt(0, kSniffedBytes),
                          source.size() <= static_cast<std::int64_t>(kSniffedBytes));
  if (sniffed == Sniffed::needsMore)
    sniffed = source.size() < static_cast<std::int64_t>(kDiscImageSniffed)
                  ? Sniffed::noArchive
                  : sniff(source.bytesAt(0, kDiscImageSniffed), true);
  if (sniffed == Sniffed::program && !programCarriesArchive(source.bytesAt(0, kSelfExtractorScan)))
    return Sniffed::noArchive;
  return sniffed;
}

// Lists the file in place of its row where it is an archive, read seekably from the image as
// the same file on disk is. False when it keeps its row.
bool ImageWalk::listedAsArchive(TSK_FS_FILE* file, const std::string& path,
                                const std::string& form) {
  // A file larger than the image around it is a damaged image's, and no archive to read.
  if (file->meta->size > file->fs_info->img_info->size || budget_.spent()) return false;
  ImageFileSource source(file);
  if (sniffFile(source) == Sniffed::noArchive) return false;
  const std::string where = messagePath(path);
  if (place_.depth >= settings_.mostNested) {
    messages_.warn("listed as a file", where,
                   "archives and images inside others are opened " +
                       std::to_string(settings_.mostNested) + " levels deep, no deeper");
    return false;
  }
  return listArchiveOnImage(source, source.size(), where, form, place_.depth + 1, settings_,
                            budget_, runs_, messages_)
             .outcome == ArchiveOutcome::listed;
}

}  // namespace

ArchiveResult listOpenedImage(OpenedImage& image, ImageKind kind, const ImagePlace& place,
                              const ArchiveSettings& settings, DecompressionBudget& budget,
                              HeadingRuns& runs, ListMessages& messages) {
  return ImageWalk(place, settings, budget, runs, messages).run(image.image(), kind);
}

}  // namespace morvantic::list
