/*
 * Parses each row template on its first use and returns the same object from then on, so writing a
 * row costs no new parse.
 */
#include "report/report_lines.h"

namespace morvantic {

const NumericTemplate& monthRowTemplate() {
  static const NumericTemplate pattern = parseTemplate(kMonthRowTemplate);
  return pattern;
}

const NumericTemplate& totalsRowTemplate() {
  static const NumericTemplate pattern = parseTemplate(kTotalsRowTemplate);
  return pattern;
}

const NumericTemplate& grandTotalTemplate() {
  static const NumericTemplate pattern = parseTemplate(kGrandTotalTemplate);
  return pattern;
}

}  // namespace morvantic
