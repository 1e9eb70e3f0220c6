#include "list/archive_child.h"

#include <iconv.h>
#include <sys/stat.h>

#include <cstdint>
#include <string>

#include "list/archive_formats.h"
#include "list/archive_signatures.h"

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

ChildOutcome listArchiveInChild(int descriptor, std::string_view hostPath,
                                std::string_view archiveForm, const ArchiveSettings& settings,
                                HeadingRuns& runs, ListMessages& messages,
                                const ChildLimits& limits) {
  struct stat status {};
  if (::fstat(descriptor, &status) != 0 || !mayBeArchive(descriptor, status.st_size)) return {};
  prepareReadersOnce();
  ArchiveReading reading(descriptor, hostPath, archiveForm, settings);
  return readInChild(reading, hostPath, static_cast<std::uint64_t>(status.st_size), limits, runs,
                     messages);
}

}  // namespace morvantic::list
