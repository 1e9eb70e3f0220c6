#pragma once

#include <cstdint>
#include <string_view>

#include "list/listing_lines.h"

namespace morvantic::list {

// Takes the calls that a reading in a child process makes on its runs and messages, so that
// the lister can make them again on its own, in the same order (child_records.h).
class ListingRecorder {
 public:
  virtual ~ListingRecorder() = default;
  // A run of the folder was started; the open one had ended before.
  virtual void entered(std::string_view folderForm) = 0;
  virtual void rowed(std::string_view name, std::int64_t size, const RowDate& date) = 0;
  // The open run ended.
  virtual void ended() = 0;
  virtual void warned(std::string_view what, std::string_view hostPath, std::string_view why) = 0;
};

}  // namespace morvantic::list
