/*
 * Rounds what readNumber makes of a text to a 16- or 32-bit whole number.
 */
#include "analysis/line_fields.h"

#include "analysis/read_number.h"

namespace morvantic {

std::int16_t decodeGeneral16(std::string_view text) {
  return roundToInt16(readNumber(text));
}

std::int32_t decodeGeneral32(std::string_view text) {
  return roundToInt32(readNumber(text));
}

}  // namespace morvantic
