#include "list/file_as_folder.h"

#include <memory>

#include "list/archive_budget.h"
#include "list/disk_image.h"
#include "list/disk_image_sniffer.h"
#include "list/disk_image_walk.h"
#include "list/image_bytes.h"

namespace morvantic::list {

namespace {

// The first step opens the image, by its path where it is a container; the second only reads.
ArchiveResult listDiskImage(DescriptorBytes& bytes, ImageKind kind, const std::string& hostPath,
                            std::string_view form, const ArchiveSettings& settings,
                            HeadingRuns& runs, ListMessages& messages) {
  std::string why;
  const std::unique_ptr<OpenedImage> image =
      isContainer(kind) ? openContainer(hostPath, kind, why) : openRawImage(bytes, why);
  if (!image) return {ArchiveOutcome::unreadable, why};
  DecompressionBudget budget(
      budgetForFile(bytes.size(), settings.leastBudget, settings.budgetPerByte));
  const ImagePlace place{hostPath, form, 1};
  return listOpenedImage(*image, kind, place, settings, budget, runs, messages);
}

}  // namespace

ArchiveResult listFileAsFolder(int descriptor, const std::string& hostPath, std::string_view form,
                               MetAs metAs, const ArchiveSettings& settings, HeadingRuns& runs,
                               ListMessages& messages) {
  DescriptorBytes bytes(descriptor);
  const ImageKind kind = sniffImage(bytes);
  if (kind != ImageKind::none) {
    ArchiveResult result = listDiskImage(bytes, kind, hostPath, form, settings, runs, messages);
    if (result.outcome == ArchiveOutcome::unreadable && metAs == MetAs::found)
      messages.warn("listed as a file", hostPath, result.why);
    // A partition table that no volume reader accepts is left to the archive reader.
    if (result.outcome != ArchiveOutcome::notArchive) return result;
  }
  return listArchive(descriptor, hostPath, form, settings, runs, messages);
}

}  // namespace morvantic::list
