#pragma once

#include <string_view>

#include "report/numeric_template.h"

namespace morvantic {

// The report's own lines and templates, exactly as written. The report writer writes them, and
// the chart reads a report back by them.
inline constexpr std::string_view kCreatorLine = "Analysis Created By: Morvantic";
inline constexpr std::string_view kTitlePrefix = "Analysis of ";
inline constexpr std::string_view kTitleSeparator = "   -  ";
inline constexpr std::string_view kOtherYearsHeading = "Files dated other than 1990 through 1993:";
inline constexpr std::string_view kFirstBlockHeading = "File stats for 1990 and 1991:";
inline constexpr std::string_view kFirstColumnHeader =
    "90  File   %    Apx  'K'   %        91  File   %    Apx 'K'    %";
inline constexpr std::string_view kSecondBlockHeading = "File stats for 1992 and 1993:";
inline constexpr std::string_view kSecondColumnHeader =
    "92  File   %    Apx 'K'    %        93  File   %    Apx 'K'    %";
inline constexpr std::string_view kColumnUnderline =
    "==  ==== =====  ======== =====      ==  ==== =====  ======== =====";
inline constexpr std::string_view kMonthRowTemplate =
    "## ####, ##.#%  #######, ##.#%      ## ####, ##.#%  #######, ##.#%";
inline constexpr std::string_view kTotalsRule =
    "    ---- -----  -------- -----          ---- -----  -------- -----";
inline constexpr std::string_view kTotalsRowTemplate =
    "   ####, ##.#%  #######, ##.#%         ####, ##.#%  #######, ##.#%";
inline constexpr std::string_view kTotalsUnderline =
    "    ==== =====  ======== =====          ==== =====  ======== =====";
inline constexpr std::string_view kGrandTotalTemplate =
    "----  Total Files: #####,    Total Approx 'K' Bytes: ########,  ----";

// The empty lines between the parts of the tables: before the first block heading, between
// the two blocks, and before the grand total line.
inline constexpr int kEmptyLinesBeforeTables = 2;
inline constexpr int kEmptyLinesBetweenBlocks = 4;
inline constexpr int kEmptyLinesBeforeGrandTotal = 2;

// The three templates, parsed once.
const NumericTemplate& monthRowTemplate();
const NumericTemplate& totalsRowTemplate();
const NumericTemplate& grandTotalTemplate();

}  // namespace morvantic
