/*
 * English month names and their initials in calendar order, both indexed from zero, so March is
 * entry 2.
 */
#pragma once

#include <array>
#include <string_view>

namespace morvantic::chart {

inline constexpr std::array<std::string_view, 12> kMonthNames = {
    "January", "February", "March",     "April",   "May",      "June",
    "July",    "August",   "September", "October", "November", "December"};

inline constexpr std::string_view kMonthInitials = "JFMAMJJASOND";

}  // namespace morvantic::chart
