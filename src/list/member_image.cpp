#include "list/member_image.h"

#include <memory>
#include <string>

#include "list/disk_image.h"
#include "list/disk_image_sniffer.h"
#include "list/disk_image_walk.h"
#include "list/image_bytes.h"

namespace morvantic::list {

namespace {

// The member's bytes to its end, or none where it is larger than an image held in memory or
// cannot be read (`why` says which).
bool readWhole(MemberStream& member, std::string& bytes, std::string& why) {
  for (;;) {
    const void* block = nullptr;
    const std::int64_t n = member.read(&block, std::size_t{1} << 16);
    if (n == 0) return true;
    if (n < 0) {
      why = member.errorText();
      return false;
    }
    if (static_cast<std::int64_t>(bytes.size()) + n > kLargestImageInMemory) {
      why =
          "a disk image inside an archive is read into memory up to 67108864 bytes, and this "
          "one holds more";
      return false;
    }
    bytes.append(static_cast<const char*>(block), static_cast<std::size_t>(n));
  }
}

}  // namespace

MemberImage listMemberImage(MemberStream& member, std::string_view hostPath, std::string_view form,
                            int depth, const ArchiveSettings& settings, DecompressionBudget& budget,
                            HeadingRuns& runs, ListMessages& messages) {
  const ImageKind kind = sniffFirstBytes(member.peek(kImageSniffBytes));
  if (kind == ImageKind::none) return MemberImage::noImage;
  if (isContainer(kind)) {
    messages.warn("listed as a file", hostPath,
                  "a VHD, VMDK or EWF container is read only where it lies on disk");
    return MemberImage::keptRow;
  }
  if (depth > settings.mostNested) {
    messages.warn("listed as a file", hostPath,
                  "archives and images inside others are opened " +
                      std::to_string(settings.mostNested) + " levels deep, no deeper");
    return MemberImage::keptRow;
  }
  std::string bytes;
  std::string why;
  if (!readWhole(member, bytes, why)) {
    if (!budget.spent()) messages.warn("listed as a file", hostPath, why);
    return MemberImage::keptRow;
  }
  MemoryBytes inMemory(std::move(bytes));
  const std::unique_ptr<OpenedImage> image = openRawImage(inMemory, why);
  if (!image) return MemberImage::keptRow;
  runs.end();
  const ImagePlace place{hostPath, form, depth};
  const ArchiveResult result =
      listOpenedImage(*image, kind, place, settings, budget, runs, messages);
  if (result.outcome == ArchiveOutcome::unreadable)
    messages.warn("listed as a file", hostPath, result.why);
  return result.outcome == ArchiveOutcome::listed ? MemberImage::listed : MemberImage::keptRow;
}

}  // namespace morvantic::list
