#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/files/line_reader.h"
#include "platform/files/output_sink.h"

namespace morvantic {

// The program's open files by channel number, 1 to 255 (the listing is 1, the report 3).
// Every operation fails with its failure code in place of doing its work.
class Files {
 public:
  static constexpr int kChannels = 255;

  // Ignores SIGPIPE for the whole program: a broken pipe is met as EPIPE at the write.
  Files();
  ~Files();
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  // The name is the one typed in the form; file_names.h and host_names.h say how it is judged
  // and how it finds a host file. A printer name fails with 53, NUL reads as empty.
  void openForReading(std::string_view name, int channel);
  // Creates the file or replaces its contents; the printer names go to the print spooler and
  // NUL discards. A file that is open on any channel, however named, fails with 55.
  void openForWriting(std::string_view name, int channel);

  std::string_view readLine(int channel) { return reader(channel).readLine(); }
  bool atEnd(int channel) { return reader(channel).atEnd(); }
  // The reader behind a channel open for reading (code 52 otherwise), for the scan, which
  // reads every line of the listing and would otherwise look the channel up per line.
  LineReader& reader(int channel);
  // The bytes as they are, with no line end.
  void write(int channel, std::string_view bytes) { writer(channel).write(bytes); }
  // The bytes, then carriage return and line feed.
  void writeLine(int channel, std::string_view text);

  // Writes out and closes every open file; the first failure is raised after all are closed.
  void closeAll();
  // The same, never failing: once the error trap has run, a failing close is ignored.
  void closeAllQuietly() noexcept;

  bool isOpen(int channel) const;

 private:
  struct Channel;
  OutputSink& writer(int channel);
  Channel& slot(int channel);
  Channel& freeSlot(int channel);
  template <typename Matches>
  bool isOpenHostFile(Matches matches) const;
  bool isOpenFile(dev_t device, ino_t inode) const;
  bool isOpenName(const struct stat& folder, const std::string& eightDotThree) const;

  std::array<std::unique_ptr<Channel>, kChannels + 1> channels_;
};

}  // namespace morvantic
