#pragma once

#include <cstddef>
#include <string_view>

#include "list/image_bytes.h"

namespace morvantic::list {

// What a file's first bytes show it to be, as a disk image.
enum class ImageKind {
  none,         // no disk image: an archive, a CD-ROM image or any other file
  fileSystem,   // a FAT, exFAT, NTFS, ext or HFS+ file system from its first byte (a floppy)
  partitioned,  // a disk that starts with a partition table (MBR or GPT)
  vhd,          // the containers of virtual machines' disks, decoded only when opened by path
  vmdk,
  ewf,
};

// How many first bytes sniffFirstBytes looks at.
inline constexpr std::size_t kImageSniffBytes = 2048;

// Whether the kind is a container, whose bytes are not the disk's own.
inline bool isContainer(ImageKind kind) {
  return kind == ImageKind::vhd || kind == ImageKind::vmdk || kind == ImageKind::ewf;
}

// The kind the first bytes (up to kImageSniffBytes of them; fewer for a shorter file) show,
// by the signatures and the plausible fields of boot sectors, partition tables, superblocks
// and container headers. It takes every field it checks from the bytes alone, so a file of
// random bytes that happens to end its first sector in 55 AA is none.
ImageKind sniffFirstBytes(std::string_view first);

// The kind of the image, reading its first bytes; a partitioned disk that is also a CD-ROM
// image (a hybrid one, whose first sector holds a partition table) is none, so that it stays
// with the archive reader.
ImageKind sniffImage(ImageBytes& bytes);

}  // namespace morvantic::list
