#pragma once

#include <cstddef>
#include <cstring>
#include <string_view>

namespace morvantic {

// Where a channel opened for writing sends its bytes: a host file or the printer.
class OutputSink {
 public:
  virtual ~OutputSink() = default;
  virtual void write(std::string_view bytes) = 0;
  // The text, then carriage return and line feed: the same as the two writes, which a sink
  // may do in one step where nothing can fail between them. A buffered sink lends the free
  // part of its buffer as the room below; a line that fits there is put in place without a
  // call, as the report's copied lines are, one for every line of another year.
  void writeLine(std::string_view text) {
    if (text.size() + 2 <= static_cast<std::size_t>(roomEnd_ - room_)) [[likely]] {
      std::memcpy(room_, text.data(), text.size());
      room_[text.size()] = '\r';
      room_[text.size() + 1] = '\n';
      room_ += text.size() + 2;
      return;
    }
    writeLineOutsideRoom(text);
  }
  // Passes on what is held and closes; fails with the write's or the close's code.
  virtual void close() = 0;
  // Closes without ever failing (used once the error trap has run).
  virtual void closeQuietly() noexcept = 0;

 protected:
  // A line that does not fit the room (all of them where the sink lends none).
  virtual void writeLineOutsideRoom(std::string_view text) {
    write(text);
    write("\r\n");
  }

  // The free part of the sink's buffer: room_ is where the next byte goes.
  char* room_ = nullptr;
  char* roomEnd_ = nullptr;
};

}  // namespace morvantic
