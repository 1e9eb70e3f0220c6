#pragma once

#include <cstdint>
#include <string_view>

namespace morvantic::list {

// Whether the file on the descriptor (read with pread; it stays the caller's) may be an archive
// or disc image that the reader takes: its first bytes, or the place of an ISO 9660 volume
// descriptor, or its last bytes (the end of a ZIP's central directory) show the mark of a
// format or a compression filter that the reader knows, or of a program, which may carry an
// archive. A file that shows none is no archive to the reader either; one that does may still
// be none (the reader decides). The lister forks a reading child only for these.
bool mayBeArchive(int descriptor, std::int64_t size);
// The same where the caller read the file's first bytes already: `first` holds them, as many
// as the file has up to 512 or more.
bool mayBeArchive(int descriptor, std::int64_t size, std::string_view first);

}  // namespace morvantic::list
