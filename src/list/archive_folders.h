#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace morvantic::list {

// The folders of one archive as headings name them, in the order first met, and whether a row
// stands under each, so that a folder without rows gets its heading and a count of 0 at the
// archive's end, as a folder on disk does. A folder is met as a folder member or as a folder
// above a member; its own folders inside the archive are met with it. Memory grows with the
// archive's folders, not with its files.
class ArchiveFolders {
 public:
  explicit ArchiveFolders(std::string_view archiveForm) : archiveFormLength_(archiveForm.size()) {}

  void meet(const std::string& folderForm);
  // A row (or an archive listed in place of one) under the folder, which it meets.
  void rowUnder(const std::string& folderForm);
  // The folders met without a row, in the order first met.
  std::vector<std::string> withoutRows() const;

 private:
  std::size_t archiveFormLength_;
  std::vector<std::string> order_;
  std::unordered_map<std::string, bool> hasRows_;
  // So that the members of one folder in a row cost one comparison each.
  std::string lastMet_;
  std::string lastWithRows_;
};

}  // namespace morvantic::list
