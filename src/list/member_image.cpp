/*
 * Tells whether an archive member is a disk image and lists a raw one from memory.
 * memberMayBeImage judges by the outer ZIP's table entry alone, while listMemberImage goes by the
 * member's stream. The latter settles kind, container and depth from a peek, and only then pays
 * for reading the whole member.
 */
#include "list/member_image.h"

#include <memory>
#include <optional>
#include <string>

#include "list/disk_image.h"
#include "list/disk_image_sniffer.h"
#include "list/disk_image_walk.h"
#include "list/image_bytes.h"

namespace morvantic::list {

bool memberMayBeImage(const ArchiveReader& outer, ZipMemberStart& starts) {
  const ZipTableEntry* entry = outer.zipEntry();
  if (entry == nullptr) return true;
  const std::optional<std::string_view> first = starts.firstBytes(*entry, kImageSniffBytes);
  // Only bytes that were read and match no image kind rule the member out; a failed read counts as
  // "maybe".
  return !first || sniffFirstBytes(*first) != ImageKind::none;
}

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
  // The limit itself is still opened: with mostNested at 3, an image at depth 3 is read and one at
  // depth 4 keeps its row.
  if (depth > settings.mostNested) {
    messages.warn("listed as a file", hostPath,
                  "archives and images inside others are opened " +
                      std::to_string(settings.mostNested) + " levels deep, no deeper");
    return MemberImage::keptRow;
  }
  std::optional<std::string> whole = member.takeWhole(settings.mostHeldInMemory);
  if (!whole) {
    // takeWhole gives nothing both for a member that is too large and for a stream that broke;
    // failed() tells them apart. A spent budget adds no warning here.
    if (!member.failed())
      messages.warn("listed as a file", hostPath,
                    "a disk image inside an archive is read into memory up to " +
                        std::to_string(settings.mostHeldInMemory) + " bytes");
    else if (!budget.spent())
      messages.warn("cannot read", hostPath, member.errorText());
    return MemberImage::keptRow;
  }
  // Declared before the image opened on it, so that it is destroyed after that image.
  MemoryBytes inMemory(std::move(*whole));
  std::string why;
  const std::unique_ptr<OpenedImage> image = openRawImage(inMemory, why);
  if (!image) return MemberImage::keptRow;
  // Ends the open run before the image's own listing begins; the returns above leave that run as
  // it was.
  runs.end();
  const ImagePlace place{hostPath, form, depth};
  const ArchiveResult result =
      listOpenedImage(*image, kind, place, settings, budget, runs, messages);
  if (result.outcome == ArchiveOutcome::unreadable)
    messages.warn("listed as a file", hostPath, result.why);
  return result.outcome == ArchiveOutcome::listed ? MemberImage::listed : MemberImage::keptRow;
}

}  // namespace morvantic::list
