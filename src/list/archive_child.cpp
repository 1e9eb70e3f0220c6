#include "list/archive_child.h"

#include <iconv.h>
#include <sys/stat.h>

#include <string>

#include "list/archive_signatures.h"

namespace morvantic::list {

namespace {

// The reader decodes code page 437 names through iconv, which loads its conversion module by
// path the first time: a child could not. One conversion is opened in the lister and kept
// for its life, so that the module stays loaded in every child forked from it.
void keepNameConversionLoaded() {
  static const iconv_t kept = ::iconv_open("UTF-8", "CP437");
  static_cast<void>(kept);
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
  keepNameConversionLoaded();
  ArchiveReading reading(descriptor, hostPath, archiveForm, settings);
  return readInChild(reading, hostPath, static_cast<std::uint64_t>(status.st_size), limits, runs,
                     messages);
}

}  // namespace morvantic::list
