#include "list/folder_entries.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <string>

#include "support/temp_folder.h"

namespace morvantic::list {
namespace {

// Long names, so that the entries fill several batches.
std::string nameOf(int number) {
  return std::to_string(number) + std::string(200, 'n');
}

TEST(FolderEntries, GivesEachEntryOnceAcrossBatchesAfterKeepingWhatIsLeftAndAfterRewinding) {
  constexpr int kFiles = 1500;  // some 330 KB of entries
  TempFolder scratch;
  for (int i = 0; i < kFiles; ++i) scratch.write(nameOf(i), "");
  const int folder = ::open(scratch.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(folder, 0);
  FolderEntries entries(folder);
  for (int pass = 0; pass < 2; ++pass) {
    std::map<std::string, int> seen;
    FolderEntry entry;
    for (int taken = 0; entries.next(entry); ++taken) {
      EXPECT_EQ(entry.name.data()[entry.name.size()], '\0');
      ++seen[std::string(entry.name)];
      // As a folder does while one of its subfolders is listed, now and then.
      if (taken % 97 == 0) entries.keepOnlyWhatIsLeft();
    }
    EXPECT_EQ(entries.error(), 0);
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(kFiles)) << "pass " << pass;
    for (int i = 0; i < kFiles; ++i) EXPECT_EQ(seen[nameOf(i)], 1) << nameOf(i);
    entries.rewind();
  }
  ::close(folder);
}

}  // namespace
}  // namespace morvantic::list
