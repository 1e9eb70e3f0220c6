#include "list/archive_child.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cstdint>
#include <ctime>
#include <string>

#include "list/archive_formats.h"
#include "list/archive_signatures.h"
#include "list/disk_image_sniffer.h"
#include "list/image_bytes.h"
#include "list/tsk_library.h"

namespace morvantic::list {

namespace {

// What a reader does the first time is done once in the lister, for every child forked from
// it to inherit: iconv loads its code page 437 module by path (which a child could not), and
// the lister finds out which compression filters libarchive decodes itself. One conversion
// stays open for the lister's life, so that the module stays loaded.
class ReadersPrepared {
 public:
  ReadersPrepared() : conversion_(::iconv_open("UTF-8", "CP437")) {
    archive_read_free(newArchiveReading(ZipReading::byDirectory));
  }
  ~ReadersPrepared() {
    // iconv_open gives (iconv_t) -1 when it fails.
    if (reinterpret_cast<std::intptr_t>(conversion_) != -1) ::iconv_close(conversion_);
  }
  ReadersPrepared(const ReadersPrepared&) = delete;
  ReadersPrepared& operator=(const ReadersPrepared&) = delete;

 private:
  iconv_t conversion_;
};

void prepareReadersOnce() {
  static const ReadersPrepared prepared;
}

// The archive's reading: it holds only the descriptor it was given.
class ArchiveReading final : public ChildReading {
 public:
  ArchiveReading(int descriptor, std::string_view hostPath, std::string_view archiveForm,
                 const ArchiveSettings& settings)
      : descriptor_(descriptor), hostPath_(hostPath), form_(archiveForm), settings_(settings) {}

  bool prepare(std::vector<int>& readable, std::string&) override {
    readable.push_back(descriptor_);
    return true;
  }
  ArchiveResult read(HeadingRuns& runs, ListMessages& messages) override {
    return listArchive(descriptor_, hostPath_, form_, settings_, runs, messages);
  }

 private:
  int descriptor_;
  std::string_view hostPath_;
  std::string_view form_;
  const ArchiveSettings& settings_;
};

}  // namespace

ChildOutcome listArchiveInChild(int descriptor, const std::string& hostPath,
                                std::string_view archiveForm, MetAs metAs,
                                const ArchiveSettings& settings, HeadingRuns& runs,
                                ListMessages& messages, const ChildLimits& limits) {
  DescriptorBytes bytes(descriptor);
  if (sniffImage(bytes) != ImageKind::none)
    return {listFileAsFolder(descriptor, hostPath, archiveForm, metAs, settings, runs, messages)};
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !mayBeArchive(descriptor, status.st_size)) return {};
  prepareReadersOnce();
  // The C library reads the zone's file when a time is first made local, which a filtered
  // child could not: the lister reads it, for the child to inherit.
  ::tzset();
  // An archive's members may be disk images, whose library a filtered child could not load.
  std::string why;
  if (settings.openFound) loadTskLibrary(why);
  ArchiveReading reading(descriptor, hostPath, archiveForm, settings);
  return readInChild(reading, hostPath, static_cast<std::uint64_t>(status.st_size), limits, runs,
                     messages);
}

}  // namespace morvantic::list
