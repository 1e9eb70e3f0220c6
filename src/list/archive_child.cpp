#include "list/archive_child.h"

#include <dirent.h>
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>

#include "list/archive_formats.h"
#include "list/archive_signatures.h"
#include "list/disk_image_sniffer.h"
#include "list/reader_jobs.h"
#include "list/tsk_library.h"

namespace morvantic::list {

namespace {

// No disk image is shorter than its first sector (sniffImage).
constexpr std::size_t kLeastImage = 512;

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

// The descriptors the process holds, from /proc/self/fd, the listing's own left out.
std::set<int> openDescriptors() {
  std::set<int> open;
  DIR* folder = ::opendir("/proc/self/fd");
  if (folder == nullptr) return open;
  while (const struct dirent* entry = ::readdir(folder)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const int descriptor = std::atoi(entry->d_name);
    if (descriptor != ::dirfd(folder)) open.insert(descriptor);
  }
  ::closedir(folder);
  return open;
}

// The file's reading: it holds the descriptor it was given and those that opening a disk
// image's container by its path adds.
class FileReading final : public ChildReading {
 public:
  FileReading(int descriptor, FileAsFolder& file, std::string_view archiveForm, MetAs metAs,
              const ArchiveSettings& settings)
      : descriptor_(descriptor),
        file_(file),
        form_(archiveForm),
        metAs_(metAs),
        settings_(settings) {}

  bool prepare(std::vector<int>& readable, std::string&) override {
    readable.push_back(descriptor_);
    const std::set<int> before = openDescriptors();
    file_.open();
    for (const int descriptor : openDescriptors())
      if (before.count(descriptor) == 0) readable.push_back(descriptor);
    return true;
  }
  ArchiveResult read(HeadingRuns& runs, ListMessages& messages) override {
    return file_.list(form_, metAs_, settings_, runs, messages);
  }

 private:
  int descriptor_;
  FileAsFolder& file_;
  std::string_view form_;
  MetAs metAs_;
  const ArchiveSettings& settings_;
};

}  // namespace

ArchiveResult ChildReaders::read(const ReaderJob& job, int descriptor, HeadingRuns& runs,
                                 ListMessages& messages) {
  return listArchive(descriptor, job.hostPath, job.form, job.settings, runs, messages);
}

void ChildReaders::loadImageLibrary() {
  std::string why;
  loadTskLibrary(why);
}

void ChildReaders::prepareFor(bool image) {
  prepareReadersOnce();
  // The C library reads the zone's file when a time is first made local, which a filtered
  // child could not: the lister reads it, for the child to inherit.
  ::tzset();
  // The Sleuth Kit's library is loaded once in the lister for a disk image: a filtered child
  // could not load it, and loading it in each would cost more. The shared reader asks for it
  // when it needs it.
  if (image) loadImageLibrary();
}

ChildReaders::Handing ChildReaders::hand(Descriptor& file, off_t size, const std::string& hostPath,
                                         std::string_view archiveForm,
                                         const ArchiveSettings& settings) {
  // One read of its first bytes shows both a disk image and an archive; a partitioned disk may
  // still be a disc image, which listing at its turn tells.
  std::array<char, kImageSniffBytes> first{};
  const ssize_t n = ::pread(file.get(), first.data(), first.size(), 0);
  const std::string_view head(first.data(), n > 0 ? static_cast<std::size_t>(n) : 0);
  if (head.size() >= kLeastImage && sniffFirstBytes(head) != ImageKind::none)
    return Handing::atItsTurn;
  if (!mayBeArchive(file.get(), size, head)) return Handing::notArchive;
  ReaderJob job{hostPath, std::string(archiveForm), settings};
  if (!shared_.mayHandAhead(job)) return Handing::atItsTurn;
  prepareFor(false);
  // A reader that cannot be started is found again, and named, at the file's turn.
  return shared_.hand(file, job, static_cast<std::uint64_t>(size)) ? Handing::handed
                                                                   : Handing::atItsTurn;
}

ChildOutcome ChildReaders::list(int descriptor, const std::string& hostPath,
                                std::string_view archiveForm, MetAs metAs,
                                const ArchiveSettings& settings, HeadingRuns& runs,
                                ListMessages& messages) {
  struct stat status = {};
  if (::fstat(descriptor, &status) != 0) return {};
  FileAsFolder file(descriptor, hostPath);
  if (!file.isImage() && !mayBeArchive(descriptor, status.st_size)) return {};
  prepareFor(file.isImage());
  const auto size = static_cast<std::uint64_t>(status.st_size);
  if (file.isImage()) {
    FileReading reading(descriptor, file, archiveForm, metAs, settings);
    return readInChild(reading, hostPath, size, limits_, runs, messages);
  }
  // The reader owns what it is handed; the caller keeps its own descriptor.
  Descriptor handed(::fcntl(descriptor, F_DUPFD_CLOEXEC, 0));
  if (!handed.isOpen()) {
    messages.warn("cannot read", hostPath, errno);
    return {{ArchiveOutcome::unreadable, {}}, true};
  }
  const ReaderJob job{hostPath, std::string(archiveForm), settings};
  return shared_.read(std::move(handed), job, size, runs, messages);
}

}  // namespace morvantic::list
