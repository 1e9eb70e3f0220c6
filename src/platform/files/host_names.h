#pragma once

#include <string>
#include <string_view>

#include "platform/files/file_names.h"

namespace morvantic {

// Drive C: is the host's root and the current directory the host's working directory.
// Each folder part is found among the host's entries (see findEntry); the absolute host path
// of the folder that holds the named file is returned. Fails with 64 for ".." above the
// root, 76 for a folder that is not there and 75 for a folder that may not be searched.
std::string hostFolderOf(const TypedName& name);

// The host entry of `folder` that a typed part names when reading: the entry spelled exactly
// so, else the one entry whose own normalised form equals the part's. Empty when there is
// none, or several and no exact one.
std::string findEntry(const std::string& folder, std::string_view part);

// The host entry that writing under the typed part may replace, else the name to create.
std::string entryForWriting(const std::string& folder, std::string_view part);

std::string joinHostPath(const std::string& folder, std::string_view entry);

}  // namespace morvantic
