#pragma once

#include <string>
#include <string_view>

namespace morvantic::list {

// The host name (UTF-8) as code page 437 bytes in capitals, one byte per character: a character
// that the code page has at a byte of 32 to 126 or 128 to 254 becomes that byte, a small letter
// its capital where the code page has it (by the code page's own table, whatever the locale).
// Every other character becomes "_": the code page's glyphs at the control codes 0 to 31 and
// 127 (which would end a listing's line or the listing), byte 255, characters the code page
// lacks, and each byte that is no well-formed UTF-8.
std::string codePageCapitals(std::string_view hostName);

// The host name as a file row shows it, a short name that keeps the file's type: the extension
// is what follows the last point, up to three characters; the name is the rest without its
// other points and its blanks, up to eight characters; no point where there is no extension.
// A row's name holds ".GIF" exactly when the host name ends in ".gif" in any case: a longer
// extension that its first three characters would show as GIF is shown as "GI~".
std::string listedName(std::string_view hostName);

// A folder's part of a heading: the name layer's 8.3 form of its code page 437 capitals, so
// that the heading typed into the form finds the folder.
std::string folderPartName(std::string_view hostName);

}  // namespace morvantic::list
