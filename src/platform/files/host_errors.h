#pragma once

#include <cstdint>

namespace morvantic {

// The failure codes of host errors (errno values), by the operation that met them.
std::int16_t folderFailureCode(int error);  // searching or listing a folder of the name
std::int16_t openForReadingFailureCode(int error);
std::int16_t openForWritingFailureCode(int error);
std::int16_t readFailureCode(int error);
std::int16_t writeFailureCode(int error);

}  // namespace morvantic
