/*
 * Decides how one file is listed as a folder: through the disk image code or through the archive
 * reader. The constructor sniffs the kind, open() opens a container by its path or loads the
 * library for a raw image, and list() does the reading. A failure in open() is kept in why_ and
 * becomes the reason that list() gives.
 */
#include "list/file_as_folder.h"

#include "list/archive_budget.h"
#include "list/disk_image_walk.h"
#include "list/tsk_library.h"

namespace morvantic::list {

FileAsFolder::FileAsFolder(int descriptor, const std::string& hostPath)
    : descriptor_(descriptor), hostPath_(hostPath), bytes_(descriptor), kind_(sniffImage(bytes_)) {}

void FileAsFolder::open() {
  if (!isImage()) return;
  if (isContainer(kind_))
    image_ = openContainer(hostPath_, kind_, why_);
  else
    loadTskLibrary(why_);
}

ArchiveResult FileAsFolder::listImage(std::string_view form, const ArchiveSettings& settings,
                                      HeadingRuns& runs, ListMessages& messages) {
  // Only a raw image is opened here, and only if open() left no reason; a container that failed to
  // open keeps its own.
  if (!image_ && !isContainer(kind_) && why_.empty()) image_ = openRawImage(bytes_, why_);
  if (!image_) return {ArchiveOutcome::unreadable, why_};
  DecompressionBudget budget(
      budgetForFile(bytes_.size(), settings.leastBudget, settings.budgetPerByte));
  const ImagePlace place{hostPath_, form, 1};
  return listOpenedImage(*image_, kind_, place, settings, budget, runs, messages);
}

ArchiveResult FileAsFolder::list(std::string_view form, MetAs metAs,
                                 const ArchiveSettings& settings, HeadingRuns& runs,
                                 ListMessages& messages) {
  if (isImage()) {
    ArchiveResult result = listImage(form, settings, runs, messages);
    if (result.outcome == ArchiveOutcome::unreadable && metAs == MetAs::found)
      messages.warn("listed as a file", hostPath_, result.why);
    // A partition table that no volume reader accepts is left to the archive reader.
    if (result.outcome != ArchiveOutcome::notArchive) return result;
  }
  return listArchive(descriptor_, hostPath_, form, settings, runs, messages);
}

ArchiveResult listFileAsFolder(int descriptor, const std::string& hostPath, std::string_view form,
                               MetAs metAs, const ArchiveSettings& settings, HeadingRuns& runs,
                               ListMessages& messages) {
  FileAsFolder file(descriptor, hostPath);
  // Without this call a container would have no image_ and come back as unreadable with no reason.
  file.open();
  return file.list(form, metAs, settings, runs, messages);
}

}  // namespace morvantic::list
