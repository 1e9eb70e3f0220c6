#pragma once

#include <string_view>

#include "list/archive_budget.h"
#include "list/archive_walk.h"
#include "list/disk_image.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"

namespace morvantic::list {

// Where an image lies in the listing.
struct ImagePlace {
  std::string_view hostPath;  // as warnings name it, its files as `hostPath/FOLDER/FILE`
  std::string_view form;      // its heading form: one more folder level below its folder
  int depth = 1;              // 1 for an image on disk, one more for each image or archive around
};

// The second step: lists the opened image, reading it and opening nothing by its path. A file
// system from the image's first byte is listed as the image's folder; a partitioned disk gives
// one more folder level for each partition that holds a file system the library reads, named
// by the partition's number (1 to 4 for the primary entries of an MBR, 5 on for the logical
// drives in their order, the entry's number in a GPT): the number is the disk's own, where a
// drive letter would depend on the other disks of the machine that mounted it. Each folder's
// files come in the directory's order, then its subfolders depth first (an image is listed
// whole, as an archive is), each directory once however its entries point. Deleted entries, volume
// labels, "." and
// "..", and the file system's own files (its virtual files, NTFS's system files, ext's lost+found)
// give no row. On FAT a row is the short entry as stored, dated by its stored fields; elsewhere the
// row name rule and the time in local time. With the settings' openFound, a raw image inside is
// read into memory (the settings' mostHeldInMemory at most, 64 MiB: floppies and small hard
// disks; charged to the budget) and listed in place of
// its row, and so is an archive, read seekably from the image (listArchiveOnImage). notArchive when
// no file system can be opened; unreadable with the reason when one could be opened but nothing of
// it read.
ArchiveResult listOpenedImage(OpenedImage& image, ImageKind kind, const ImagePlace& place,
                              const ArchiveSettings& settings, DecompressionBudget& budget,
                              HeadingRuns& runs, ListMessages& messages);

}  // namespace morvantic::list
