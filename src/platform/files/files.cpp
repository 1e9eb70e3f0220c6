#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <utility>

#include "platform/core/descriptor.h"
#include "platform/core/failure.h"
#include "platform/core/interrupt.h"
#include "platform/core/waits.h"
#include "platform/files/file_names.h"
#include "platform/files/host_errors.h"
#include "platform/files/host_names.h"
#include "platform/files/output_file.h"
#include "platform/files/printer_port.h"

namespace morvantic {

// What tells an open host file from another: the file itself, and its folder and 8.3 name,
// the name the file has for the program whatever longer name the host gives it.
struct HostIdentity {
  dev_t device;
  ino_t inode;
  dev_t folderDevice;
  ino_t folderInode;
  std::string eightDotThree;
};

struct Files::Channel {
  std::unique_ptr<LineReader> reader;
  std::unique_ptr<OutputSink> writer;
  std::optional<HostIdentity> host;  // devices have no identity to compare
};

// A name on its way to being opened: the free channel, the name as judged and, for a host
// file, the host folder that holds it.
struct Files::Opening {
  Channel& channel;
  TypedName typed;
  std::string folder;
};

namespace {

constexpr const char* kNullDevice = "/dev/null";

// Opens a host file and holds its descriptor until its owner has been built, so that no
// failure leaks it.
class OpenDescriptor {
 public:
  OpenDescriptor(const std::string& path, int flags, std::int16_t (*failureCode)(int),
                 const BeforeWait& beforeWait) {
    // A fifo's open waits for its other end; a signal meanwhile ends the run.
    const int fd =
        callUnpolled(beforeWait, [&] { return ::open(path.c_str(), flags | O_CLOEXEC, 0666); });
    if (fd < 0 && errno == EINTR) checkInterrupt();
    if (fd < 0) fail(failureCode(errno));
    fd_ = Descriptor(fd);
  }

  int get() const { return fd_.get(); }
  int release() { return fd_.release(); }
  struct stat status() const {
    struct stat info = {};
    if (::fstat(fd_.get(), &info) != 0) fail(FailureCode::DeviceIoError);
    return info;
  }

 private:
  Descriptor fd_;
};

struct stat folderStatus(const std::string& folder) {
  struct stat info = {};
  if (::stat(folder.c_str(), &info) != 0) fail(folderFailureCode(errno));
  return info;
}

}  // namespace

Files::Files(BeforeWait beforeWait) : beforeWait_(std::move(beforeWait)) {}
Files::~Files() {
  closeAllQuietly();
}

Files::Channel& Files::slot(int channel) {
  if (channel < 1 || channel > kChannels) fail(FailureCode::BadFileNumber);
  if (!channels_[channel]) channels_[channel] = std::make_unique<Channel>();
  return *channels_[channel];
}

Files::Channel& Files::freeSlot(int channel) {
  Channel& c = slot(channel);
  if (c.reader || c.writer) fail(FailureCode::FileAlreadyOpen);
  return c;
}

template <typename Matches>
bool Files::isOpenHostFile(Matches matches) const {
  for (const auto& c : channels_) {
    if (!c || (!c->reader && !c->writer)) continue;
    const std::optional<HostIdentity>& host = c->host;
    if (host && matches(*host)) return true;
  }
  return false;
}

bool Files::isOpenFile(dev_t device, ino_t inode) const {
  return isOpenHostFile(
      [&](const HostIdentity& host) { return host.device == device && host.inode == inode; });
}

bool Files::isOpenName(const struct stat& folder, const std::string& eightDotThree) const {
  return isOpenHostFile([&](const HostIdentity& host) {
    return host.folderDevice == folder.st_dev && host.folderInode == folder.st_ino &&
           host.eightDotThree == eightDotThree;
  });
}

LineReader& Files::reader(int channel) {
  Channel& c = slot(channel);
  if (!c.reader) fail(FailureCode::BadFileNumber);
  return *c.reader;
}

OutputSink& Files::writer(int channel) {
  Channel& c = slot(channel);
  if (!c.writer) fail(FailureCode::BadFileNumber);
  return *c.writer;
}

// What every opening does first, in the order of its failures: the channel (52), the typed
// name (52, 68, 64), a channel already in use (55), a device the host does not have (68), then
// for a host file the folders of the name (64, 76, 75) and a name that ends in a folder (75).
Files::Opening Files::beginOpening(std::string_view name, int channel) {
  slot(channel);
  TypedName typed = parseTypedName(name);
  Channel& c = freeSlot(channel);
  if (typed.device == DeviceName::unavailable) fail(FailureCode::DeviceUnavailable);
  std::string folder;
  if (typed.device == DeviceName::none) {
    folder = hostFolderOf(typed);
    if (typed.file.empty()) fail(FailureCode::PathFileAccessError);
  }
  return {c, std::move(typed), std::move(folder)};
}

void Files::openForReading(std::string_view name, int channel) {
  Opening opening = beginOpening(name, channel);
  Channel& c = opening.channel;
  switch (opening.typed.device) {
    case DeviceName::printer:
      fail(FailureCode::FileNotFound);
    case DeviceName::null: {
      OpenDescriptor fd(kNullDevice, O_RDONLY, openForReadingFailureCode, beforeWait_);
      c.reader = std::make_unique<LineReader>(fd.get());
      fd.release();
      return;
    }
    case DeviceName::none:
    case DeviceName::unavailable:
      break;
  }
  const std::string& folder = opening.folder;
  const std::string entry = findEntry(folder, opening.typed.file);
  if (entry.empty()) fail(FailureCode::FileNotFound);
  OpenDescriptor fd(joinHostPath(folder, entry), O_RDONLY, openForReadingFailureCode, beforeWait_);
  const struct stat info = fd.status();
  if (S_ISDIR(info.st_mode)) fail(FailureCode::PathFileAccessError);
  const struct stat inFolder = folderStatus(folder);
  c.reader = std::make_unique<LineReader>(fd.get(), LineReader::kBlockSize, beforeWait_);
  fd.release();
  c.host = HostIdentity{info.st_dev, info.st_ino, inFolder.st_dev, inFolder.st_ino,
                        normalisedPart(entry)};
}

void Files::openForWriting(std::string_view name, int channel) {
  Opening opening = beginOpening(name, channel);
  Channel& c = opening.channel;
  switch (opening.typed.device) {
    case DeviceName::printer:
      c.writer = std::make_unique<PrinterPort>(beforeWait_);
      return;
    case DeviceName::null: {
      OpenDescriptor fd(kNullDevice, O_WRONLY, openForWritingFailureCode, beforeWait_);
      c.writer = std::make_unique<OutputFile>(fd.get());
      fd.release();
      return;
    }
    case DeviceName::none:
    case DeviceName::unavailable:
      break;
  }
  const std::string& folder = opening.folder;
  const std::string& file = opening.typed.file;
  // Two names that cut to the same 8.3 name in one folder name one file, as the program sees
  // it, though the host may hold them apart.
  const struct stat inFolder = folderStatus(folder);
  const std::string eightDotThree = normalisedPart(file);
  if (isOpenName(inFolder, eightDotThree)) fail(FailureCode::FileAlreadyOpen);
  const std::string path = joinHostPath(folder, entryForWriting(folder, file));
  // The open file (the listing) is recognised by its identity, however the name reaches it
  // (case, ".\", a link), and before anything is truncated: it is never emptied. It is looked
  // for before the open as well as after it. A listing the user may read but not write (read
  // only, named through a hard link) would otherwise be refused by the host (75) before the
  // open could show it to be the open listing (55); the look after the open catches a name
  // that came to lead to the listing in between.
  struct stat existing = {};
  if (::stat(path.c_str(), &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) fail(FailureCode::PathFileAccessError);
    if (isOpenFile(existing.st_dev, existing.st_ino)) fail(FailureCode::FileAlreadyOpen);
  }
  OpenDescriptor fd(path, O_WRONLY | O_CREAT, openForWritingFailureCode, beforeWait_);
  const struct stat info = fd.status();
  if (isOpenFile(info.st_dev, info.st_ino)) fail(FailureCode::FileAlreadyOpen);
  if (S_ISREG(info.st_mode) && info.st_size > 0 && ::ftruncate(fd.get(), 0) != 0)
    fail(openForWritingFailureCode(errno));
  c.writer = std::make_unique<OutputFile>(fd.get(), beforeWait_);
  fd.release();
  c.host = HostIdentity{info.st_dev, info.st_ino, inFolder.st_dev, inFolder.st_ino, eightDotThree};
}

void Files::closeAll() {
  std::optional<Failure> first;
  for (auto& c : channels_) {
    if (!c) continue;
    if (c->reader) c->reader->close();
    if (c->writer) {
      try {
        c->writer->close();
      } catch (const Failure& failure) {
        if (!first) first = failure;
      }
    }
    c.reset();
  }
  if (first) throw *first;
}

void Files::closeAllQuietly() noexcept {
  for (auto& c : channels_) {
    if (!c) continue;
    if (c->reader) c->reader->close();
    if (c->writer) c->writer->closeQuietly();
    c.reset();
  }
}

}  // namespace morvantic
