#pragma once

#include <string_view>

#include "list/listing_recorder.h"

namespace morvantic::list {

inline constexpr std::string_view kProgramName = "morvantic-list";

// The warnings on standard error, each a line that starts with the program's name. Whether
// any was given decides the exit status.
class ListMessages {
 public:
  explicit ListMessages(int descriptor) : descriptor_(descriptor) {}

  // "morvantic-list: WHAT 'PATH': the host's text for the error", the path as escapedName
  // writes it.
  void warn(std::string_view what, std::string_view hostPath, int error);
  // "morvantic-list: WHAT 'PATH': WHY".
  void warn(std::string_view what, std::string_view hostPath, std::string_view why);
  // "morvantic-list: WHAT standard output: the host's text for the error": the stream is no
  // path, and is named as the other programs name it, without quotes.
  void warnStandardOutput(std::string_view what, int error);

  // In a reading child: from now on each warning goes to the recorder, not to the descriptor.
  void recordTo(ListingRecorder& recorder) { recorder_ = &recorder; }

  bool anyGiven() const { return anyGiven_; }

 private:
  int descriptor_;
  ListingRecorder* recorder_ = nullptr;
  bool anyGiven_ = false;
};

}  // namespace morvantic::list
