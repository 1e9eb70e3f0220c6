/*
 * Sends the gathered text to the descriptor, and notes at construction which regular file, if any,
 * that descriptor writes to.
 */
#include "list/listing_output.h"

#include <unistd.h>

#include <cerrno>

#include "platform/core/write_all.h"

namespace morvantic::list {

ListingOutput::ListingOutput(int descriptor) : descriptor_(descriptor) {
  buffer_.reserve(kBlock);
  toRegularFile_ = ::fstat(descriptor, &file_) == 0 && S_ISREG(file_.st_mode);
}

void ListingOutput::flush() {
  if (error_ == 0) error_ = writeAll(descriptor_, buffer_);
  // Emptied after a failure too, so that later text is dropped instead of piling up.
  buffer_.clear();
}

}  // namespace morvantic::list
