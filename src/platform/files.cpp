/*
 * Keeps a table of numbered channels, each holding a reader or a writer, and turns failed opens
 * into failure codes. An open translates the typed name, takes a channel not in use, opens the
 * host file and records its device and inode. Later opens for writing compare those two numbers to
 * find a file already in use. Reads and writes go through the channel number and fail with 52
 * unless it is open in that direction. Closing empties the channels, so their numbers can be
 * opened again.
 */
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include "platform/failure.h"
#include "platform/host_errors.h"

namespace morvantic {

struct Files::Channel {
  std::unique_ptr<LineReader> reader;
  std::unique_ptr<OutputFile> writer;
  dev_t device = 0;
  ino_t inode = 0;
};

namespace {

// Until the name layer lands: the typed name with backslashes as slashes is the host path.
std::string hostPathOf(std::string_view name) {
  if (name.empty()) fail(FailureCode::BadFileNumber);
  std::string path(name);
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace

Files::Files() = default;
Files::~Files() { closeAllQuietly(); }

Files::Channel& Files::slot(int channel) {
  if (channel < 1 || channel > kChannels) fail(FailureCode::BadFileNumber);
  // An entry made here stays even if the open that asked for it then fails, so a non-null entry
  // does not mean an open file; its reader or writer does.
  if (!channels_[channel]) channels_[channel] = std::make_unique<Channel>();
  return *channels_[channel];
}

bool Files::isOpen(int channel) const {
  return channel >= 1 && channel <= kChannels && channels_[channel] &&
         (channels_[channel]->reader || channels_[channel]->writer);
}

LineReader& Files::reader(int channel) {
  Channel& c = slot(channel);
  if (!c.reader) fail(FailureCode::BadFileNumber);
  return *c.reader;
}

OutputFile& Files::writer(int channel) {
  Channel& c = slot(channel);
  if (!c.writer) fail(FailureCode::BadFileNumber);
  return *c.writer;
}

void Files::openForReading(std::string_view name, int channel) {
  const std::string path = hostPathOf(name);
  Channel& c = slot(channel);
  if (c.reader || c.writer) fail(FailureCode::FileAlreadyOpen);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail(openForReadingFailureCode(errno));
  struct stat info {};
  // The host opens a folder for reading without complaint, so it is refused here, after the open.
  if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
    ::close(fd);
    fail(FailureCode::PathFileAccessError);
  }
  c.device = info.st_dev;
  c.inode = info.st_ino;
  c.reader = std::make_unique<LineReader>(fd);
}

void Files::openForWriting(std::string_view name, int channel) {
  const std::string path = hostPathOf(name);
  Channel& c = slot(channel);
  if (c.reader || c.writer) fail(FailureCode::FileAlreadyOpen);
  struct stat existing {};
  // This look must come before the open, because O_TRUNC empties the file at once. Naming the
  // listing open on channel 1 stops here with 55, its contents intact.
  if (::stat(path.c_str(), &existing) == 0) {
    for (const auto& other : channels_)
      if (other && (other->reader || other->writer) && other->device == existing.st_dev &&
          other->inode == existing.st_ino)
        fail(FailureCode::FileAlreadyOpen);
  }
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) fail(openForWritingFailureCode(errno));
  struct stat info {};
  ::fstat(fd, &info);
  c.device = info.st_dev;
  c.inode = info.st_ino;
  c.writer = std::make_unique<OutputFile>(fd);
}

void Files::writeLine(int channel, std::string_view text) {
  OutputFile& out = writer(channel);
  out.write(text);
  out.write("\r\n");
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
        // Kept rather than thrown, so that later channels still get closed: if 3 and 5 both fail,
        // 3's failure is raised.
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
