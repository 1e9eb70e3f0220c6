/*
 * Gathers the listing's text in a buffer that flush writes out, and keeps the first write error,
 * after which flush writes nothing more.
 */
#include "list/listing_output.h"

#include <unistd.h>

#include <cerrno>

namespace morvantic::list {

ListingOutput::ListingOutput(int descriptor) : descriptor_(descriptor) {
  buffer_.reserve(kBlock);
  toRegularFile_ = ::fstat(descriptor, &file_) == 0 && S_ISREG(file_.st_mode);
}

void ListingOutput::flush() {
  std::size_t written = 0;
  while (error_ == 0 && written < buffer_.size()) {
    const ssize_t n = ::write(descriptor_, buffer_.data() + written, buffer_.size() - written);
    if (n > 0)
      written += static_cast<std::size_t>(n);
    else if (n < 0 && errno != EINTR)
      error_ = errno;
  }
  // Emptied after an error too, so that unwritten text does not pile up.
  buffer_.clear();
}

}  // namespace morvantic::list
