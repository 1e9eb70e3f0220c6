/*
 * Records each folder path once, after the folders above it, and lists those under which no row
 * was marked.
 */
#include "list/archive_folders.h"

namespace morvantic::list {

void ArchiveFolders::meet(const std::string& folderForm) {
  if (folderForm == lastMet_ || folderForm.size() <= archiveFormLength_) return;
  lastMet_ = folderForm;
  // With X.ZIP as the archive, X.ZIP\A\B adds X.ZIP\A, then, at npos, the whole path.
  for (std::size_t at = folderForm.find('\\', archiveFormLength_ + 1);;
       at = folderForm.find('\\', at + 1)) {
    const std::string form = folderForm.substr(0, at);
    if (hasRows_.emplace(form, false).second) order_.push_back(form);
    if (at == std::string::npos) break;
  }
}

void ArchiveFolders::rowUnder(const std::string& folderForm) {
  if (folderForm == lastWithRows_) return;
  meet(folderForm);
  // A row directly in the archive marks nothing, since meet skips the archive's own form.
  if (folderForm.size() > archiveFormLength_) hasRows_[folderForm] = true;
  lastWithRows_ = folderForm;
}

std::vector<std::string> ArchiveFolders::withoutRows() const {
  std::vector<std::string> forms;
  for (const std::string& form : order_)
    if (!hasRows_.at(form)) forms.push_back(form);
  return forms;
}

}  // namespace morvantic::list
