// morvantic-list: writes a listing of folders, archives and disc images in the fixed columns
// that Morvantic reads.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "list/list_messages.h"
#include "list/list_options.h"
#include "list/lister.h"
#include "list/listing_output.h"
#include "list/process_settings.h"
#include "platform/core/command_line.h"

namespace {

// The size limit repeats kFirstSizeTooLarge, the years repeat misreadsAsTabulatedYear (2091 would
// show as 91), and the exit statuses repeat those of lister.h. All are written out by hand here,
// so a change there needs one here as well.
constexpr const char* kUsage =
    "Usage: morvantic-list [-r] [-a] [PATH ...]\n"
    "Write a listing of each PATH (the current folder when none is given) to standard output,\n"
    "in the fixed columns that morvantic reads, with CR LF line ends. A PATH is a folder, or an\n"
    "archive or disc image (ZIP, 7z, RAR, CAB, LHA, ISO 9660, tar, cpio, ar), which is listed\n"
    "as a folder of its members, from its own table, without unpacking it.\n"
    "\n"
    "  -r, --recursive  list every folder below each PATH too\n"
    "  -a, --archives   list the members of every archive found in a folder or inside an\n"
    "                   archive in place of its row\n"
    "      --help       show this help and exit\n"
    "      --version    show the version and exit\n"
    "\n"
    "Files of 33,553,920 bytes or more, files dated in a year that the listing would show as\n"
    "90 to 93 of another century, and files whose date a row cannot hold are left out with a\n"
    "warning. Names are written in code page 437. Symbolic links are not followed; special\n"
    "files and the listing's own file are left out.\n"
    "\n"
    "Exit status: 0 when everything was listed, 1 when something could not be listed (the rest\n"
    "is written), 2 for a usage error.\n"
    "\n"
    "Examples: morvantic-list -r /mnt/cdrom > CDROM.LST\n"
    "          morvantic-list -a CDROM.ISO > CDROM.LST\n";

// One open folder per level of the tree: allow as many as the host lets the process have.
void raiseOpenFileLimit() {
  struct rlimit limit = {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == limit.rlim_max) return;
  // A process may raise its soft limit up to the hard one without privilege: 1024 with a hard
  // limit of 4096 becomes 4096. The result of the call is not looked at, since a refusal leaves
  // the old limit in force and the listing can still run.
  limit.rlim_cur = limit.rlim_max;
  ::setrlimit(RLIMIT_NOFILE, &limit);
}

// Writes the text, or says why it could not and gives the status of a listing that failed so.
int writeToStandardOutput(std::string_view text, std::string_view what) {
  morvantic::list::ListingOutput out(STDOUT_FILENO);
  out.write(text);
  // write only appends to the buffer, so failed() can tell nothing until flush has tried the
  // descriptor.
  out.flush();
  if (!out.failed()) return morvantic::list::kListed;
  morvantic::list::ListMessages(STDERR_FILENO)
      .warnStandardOutput("cannot write " + std::string(what) + " to", out.error());
  return morvantic::list::kPartlyListed;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace morvantic::list;
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  const ParsedOptions parsed = parseListOptions(arguments);
  // Comes before the help and version checks, so a command line with a usage error ends with
  // kBadUsage even when it also holds --help.
  if (!parsed.usageError.empty()) {
    std::fputs(morvantic::usageErrorLines(kProgramName, parsed.usageError).c_str(), stderr);
    return kBadUsage;
  }
  // With both --help and --version given, only the help is written.
  if (parsed.options.help) return writeToStandardOutput(kUsage, "the help");
  if (parsed.options.version)
    return writeToStandardOutput(
        std::string(kProgramName) + " (Morvantic) " + MORVANTIC_VERSION + "\n", "the version");
  // Must come before runLister, whose folder walk needs the descriptors; help and version return
  // earlier and do without it.
  raiseOpenFileLimit();
  useUtf8CharacterType();
  nameTheHostsTimeZone();
  return runLister(parsed.options, STDOUT_FILENO, STDERR_FILENO);
}
