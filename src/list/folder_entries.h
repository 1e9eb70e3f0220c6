#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace morvantic::list {

struct FolderEntry {
  // The entry's name, followed by a NUL in place; valid until the next call on its reader.
  std::string_view name;
  // The same name for the calls that take a C string.
  const char* terminatedName() const { return name.data(); }
  unsigned char type = 0;  // DT_REG, DT_DIR, …, or DT_UNKNOWN where the file system does not say
};

// The entries of an open folder but "." and "..", read from its descriptor (which stays the
// caller's) in batches of a few dozen kilobytes. A folder that waits while its subfolders are
// listed gives its batch back but for the entries it has not taken yet, so that a deep tree
// holds no more than those per level.
class FolderEntries {
 public:
  explicit FolderEntries(int descriptor) : descriptor_(descriptor) {}

  // The next entry, taken; false at the end, and after a failed read, whose error error() gives.
  bool next(FolderEntry& entry);
  // The same entry as next gives, left to be taken.
  bool peek(FolderEntry& entry);
  // Starts again from the first entry.
  void rewind();
  // Keeps only the entries not yet taken.
  void keepOnlyWhatIsLeft();

  int error() const { return error_; }

 private:
  bool readBatch();

  int descriptor_;
  std::unique_ptr<char[]> batch_;
  std::size_t capacity_ = 0;
  std::size_t size_ = 0;
  std::size_t next_ = 0;
  std::size_t peekedLength_ = 0;  // of the record that peek gave
  bool ended_ = false;
  int error_ = 0;
};

}  // namespace morvantic::list
