#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/before_wait.h"
#include "platform/files/line_reader.h"
#include "platform/files/output_sink.h"

namespace morvantic {

// The program's open files by channel number, 1 to 255 (the listing is 1, the report 3).
// Every operation fails with its failure code in place of doing its work.
class Files {
 public:
  static constexpr int kChannels = 255;

  // beforeWait runs before every call that may wait on something outside the program: every
  // open, and the reads and writes of files that are not regular files (before_wait.h).
  explicit Files(BeforeWait beforeWait = {});
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The name is the one typed in the form; file_names.h and host_names.h say how it is judged
  // and how it finds a host file. A printer name fails with 53, NUL reads as empty.
  void openForReading(std::string_view name, int channel);
  // Creates the file or replaces its contents; the printer names go to the print spooler and
  // NUL discards. A file that is open on any channel, however named, fails with 55.
  void openForWriting(std::string_view name, int channel);

  // The reader behind a channel open for reading, and the output behind one open for writing;
  // any other channel fails with 52.
  LineReader& reader(int channel);
  OutputSink& writer(int channel);

  // Writes out and closes every open file; the first failure is raised after all are closed.
  void closeAll();
  // The same, never failing: once the error trap has run, a failing close is ignored.
  void closeAllQuietly() noexcept;

 private:
  struct Channel;
  struct Opening;
  Opening beginOpening(std::string_view name, int channel);
  Channel& slot(int channel);
  Channel& freeSlot(int channel);
  template <typename Matches>
  bool isOpenHostFile(Matches matches) const;
  bool isOpenFile(dev_t device, ino_t inode) const;
  bool isOpenName(const struct stat& folder, const std::string& eightDotThree) const;

  std::array<std::unique_ptr<Channel>, kChannels + 1> channels_;
  BeforeWait beforeWait_;
};

}  // namespace morvantic
