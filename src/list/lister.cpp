#include "list/lister.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "list/archive_child.h"
#include "list/archive_walk.h"
#include "list/folder_walk.h"
#include "list/heading_runs.h"
#include "list/list_messages.h"
#include "list/listing_lines.h"
#include "list/listing_output.h"
#include "platform/core/descriptor.h"
#include "platform/core/real_path.h"

namespace morvantic::list {

namespace {

constexpr const char* kNeitherFolderNorArchive =
    "it is neither a folder nor an archive or disc image that morvantic-list reads";

bool isRegularFile(const std::string& path) {
  struct stat status = {};
  return ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

// A pipe, socket or device: there is no folder to open and no archive to read in it.
bool isSpecialFile(const std::string& path) {
  struct stat status = {};
  return ::stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode);
}

// Lists a file named on the command line as an archive or disc image, headed by its own path,
// read in a child; one that is none, or cannot be read, is reported.
void listNamedArchive(const std::string& path, const ArchiveSettings& settings,
                      ChildReaders& readers, HeadingRuns& runs, ListMessages& messages) {
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (!file.isOpen()) {
    messages.warn("cannot read", path, errno);
    return;
  }
  // The heading names the file itself, wherever links along the way lead.
  const RealPath real = realPathOf(path);
  if (real.error != 0) {
    messages.warn("cannot read", path, real.error);
    return;
  }
  const ChildOutcome read = readers.list(file.get(), path, archiveFormOf(real.path), MetAs::named,
                                         settings, runs, messages);
  const ArchiveResult& result = read.result;
  if (read.stopped) return;  // the warning is given
  if (result.outcome == ArchiveOutcome::notArchive)
    messages.warn("cannot read", path, kNeitherFolderNorArchive);
  else if (result.outcome == ArchiveOutcome::unreadable)
    messages.warn("cannot read", path, result.why);
}

}  // namespace

int runLister(const ListOptions& options, int outputDescriptor, int messageDescriptor) {
  ListingOutput out(outputDescriptor);
  ListMessages messages(messageDescriptor);
  HeadingRuns runs(out);
  FolderWalkSettings settings;
  settings.recursive = options.recursive;
  settings.archives.openFound = options.archives;
  // The run's readers end with it, the shared one reaped, also when the output fails.
  ChildReaders readers;
  for (const std::string& path : options.paths) {
    if (isRegularFile(path))
      listNamedArchive(path, settings.archives, readers, runs, messages);
    else if (isSpecialFile(path))
      messages.warn("cannot read", path, kNeitherFolderNorArchive);
    else
      listFolderTree(path, settings, readers, runs, out, messages);
    out.flush();
    if (out.failed()) break;
  }
  out.write(totalHeadingLine());
  out.write(countLine(runs.files(), runs.bytes()));
  out.flush();
  if (out.failed()) {
    messages.warnStandardOutput("cannot write the listing to", out.error());
    return kPartlyListed;
  }
  return messages.anyGiven() ? kPartlyListed : kListed;
}

}  // namespace morvantic::list
