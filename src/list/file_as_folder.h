#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "list/archive_walk.h"
#include "list/disk_image.h"
#include "list/disk_image_sniffer.h"
#include "list/heading_runs.h"
#include "list/image_bytes.h"
#include "list/list_messages.h"

namespace morvantic::list {

// Where the file was met: named on the command line, or found in a folder being listed.
enum class MetAs { named, found };

// A regular file on disk (its descriptor stays the caller's) to be listed as a folder of the
// listing when its content shows it to be one: a disk image (listed through The Sleuth Kit: a
// raw one read from the descriptor, a VHD, VMDK or EWF container opened by `hostPath`, where it
// lies), or else an archive or CD-ROM image (listArchive). Listing takes two steps, so that a
// reading child can take the first before its filter and the second under it.
class FileAsFolder {
 public:
  // Sniffs the file's first bytes; the path must outlive the object.
  FileAsFolder(int descriptor, const std::string& hostPath);

  // Whether the content shows a disk image.
  bool isImage() const { return kind_ != ImageKind::none; }

  // The first step, the only one that may open a file by its path: opens a container. The Sleuth
  // Kit's library is loaded for any image.
  void open();

  // The second step, which only reads: lists the file under the heading form `form`. The result
  // is listArchive's; a disk image that cannot be read is unreadable with the reason, which, for
  // a file found in a folder, is also given as a warning ("listed as a file"), the file keeping
  // its row.
  ArchiveResult list(std::string_view form, MetAs metAs, const ArchiveSettings& settings,
                     HeadingRuns& runs, ListMessages& messages);

 private:
  ArchiveResult listImage(std::string_view form, const ArchiveSettings& settings, HeadingRuns& runs,
                          ListMessages& messages);

  int descriptor_;
  const std::string& hostPath_;
  DescriptorBytes bytes_;
  ImageKind kind_;
  std::unique_ptr<OpenedImage> image_;
  std::string why_;  // why the image could not be opened
};

// Both steps in one, in the calling process.
ArchiveResult listFileAsFolder(int descriptor, const std::string& hostPath, std::string_view form,
                               MetAs metAs, const ArchiveSettings& settings, HeadingRuns& runs,
                               ListMessages& messages);

}  // namespace morvantic::list
