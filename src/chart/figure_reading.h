#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "chart/report_tables.h"
#include "report/numeric_template.h"

namespace morvantic::chart {

// Reads the characters that the report's formatter wrote for one field, starting at text[at]:
// the field's own width when the value fitted, or a "%" form when it did not (all its digits,
// or the exponent form). On success `at` stands after the field. A text is read only when
// formatting its value again gives the very same characters, so nothing but what the report
// writes is taken for a figure.
std::optional<Figure> readFigure(const TemplateField& field, std::string_view text,
                                 std::size_t& at);

}  // namespace morvantic::chart
