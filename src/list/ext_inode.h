#pragma once

#include <cstdint>

struct TSK_FS_INFO;

namespace morvantic::list {

// Whether the ext inode may be handed to the library: false for one that says its data lies
// inside the inode (the inline-data flag) with a size larger than the inode, which the library
// would allocate whole (4 GiB for a crafted one) before finding the inode damaged. Any inode
// whose record cannot be found is left to the library. Reads the superblock, the inode's group
// descriptor and its record through the file system.
bool extInodeMayBeRead(TSK_FS_INFO* fs, std::uint64_t number);

}  // namespace morvantic::list
