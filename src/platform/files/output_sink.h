#pragma once

#include <string_view>

namespace morvantic {

// Where a channel opened for writing sends its bytes: a host file or the printer.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // The text, then carriage return and line feed: the same as the two writes, which a sink
  // may do in one step where nothing can fail between them.
  virtual void writeLine(std::string_view text) {
    write(text);
    write("\r\n");
  }
  // Passes on what is held and closes; fails with the write's or the close's code.
  virtual void close() = 0;
  // Closes without ever failing (used once the error trap has run).
  virtual void closeQuietly() noexcept = 0;
};

}  // namespace morvantic
