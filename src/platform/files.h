#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/line_reader.h"
#include "platform/output_file.h"

namespace morvantic {

// The program's open files by channel number, 1 to 255 (the listing is 1, the report 3).
// Every operation fails with its failure code in place of doing its work.
class Files {
 public:
  static constexpr int kChannels = 255;

  Files();
  ~Files();

  // The name is the one typed in the form; see file_names.h for how it finds a host file.
  void openForReading(std::string_view name, int channel);
  // Creates the file or replaces its contents; the printer names go to the print spooler.
  void openForWriting(std::string_view name, int channel);

  std::string_view readLine(int channel) { return reader(channel).readLine(); }
  bool atEnd(int channel) { return reader(channel).atEnd(); }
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
  LineReader& reader(int channel);
  OutputFile& writer(int channel);
  Channel& slot(int channel);

  std::array<std::unique_ptr<Channel>, kChannels + 1> channels_;
};

}  // namespace morvantic
