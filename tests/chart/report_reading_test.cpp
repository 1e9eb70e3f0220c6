/*
 * Checks that the reader takes a report's tables back out of its text, or refuses the text with an
 * exact reason. Most inputs come from the real report writer through reportOf, so these tests also
 * tie the reader to the writer's layout. Tallies go in through setMonth, become text, pass through
 * readText, and come back as figures to compare as decimal strings with an exact flag. Spoiled
 * texts are cut or edited copies of one good report.
 */
#include "chart/report_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/report_text.h"

namespace morvantic::chart {
namespace {

// Passes the entire text beside its opening, so nothing is withheld from the reader; substr clips,
// so a short or empty text is its own opening. Callers hand in temporaries that are gone before
// they look at the result, so a reading must not keep views into the text.
ReportReading readText(std::string_view text) {
  return readReport(text.substr(0, 4096), text, text.size());
}

// The tables that a report of the sample-sized tallies below holds.
DateTallies someTallies() {
  // Other tests depend on these numbers. The grand totals are 1 + 28 + 70 + 2 = 101 files and 309
  // + 1446 + 11 + 20 = 1786 K, and March 1992's share, 28 of 101, gives the "27.7%" that a refusal
  // case searches for.
  DateTallies tallies;
  setMonth(tallies, 90, 6, 1, 309);
  setMonth(tallies, 92, 3, 28, 1446);
  setMonth(tallies, 93, 10, 70, 11);
  tallies.otherCount = 2;
  tallies.otherK = 20;
  return tallies;
}

// The text with the first `from` replaced; a test that names a text the report lacks fails.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) {
    // Records the failure without stopping, so the remaining cases still run, with this one's text
    // unchanged.
    ADD_FAILURE() << "no \"" << from << "\" in the report";
    return text;
  }
  return text.replace(at, from.size(), to);
}

TEST(ReadReport, FindsTheTablesFromTheEndWhateverTheCopiedLinesHold) {
  // Copied lines may hold any bytes but CR: a whole second set of tables, a grand total line,
  // bare line feeds, NULs, bytes above 127. Only a report's first line cannot be one: its month
  // columns read 0, so the scan never copies it, and the chart takes it for a second report.
  const std::string decoy = reportOf(DateTallies{[] {
    DateTallies other;
    setMonth(other, 91, 1, 5, 5);
    return other;
  }()});
  // The explicit length 6 keeps the bytes after the NUL, where a plain C string would end at "A".
  std::vector<std::string> copied = {"OLD.COM  4096 04-28-88", std::string("A\0B\n\x80\xff", 6)};
  // Starts after the decoy's first line and splits the rest at CR LF. The decoy has to end with CR
  // LF: otherwise find would give npos, end + 2 would wrap round to 1, and the loop would not end.
  for (std::size_t at = decoy.find("\r\n") + 2; at < decoy.size();) {
    const std::size_t end = decoy.find("\r\n", at);
    copied.push_back(decoy.substr(at, end - at));
    at = end + 2;
  }
  const ReportReading reading = readText(reportOf(someTallies(), copied));
  ASSERT_TRUE(reading.tables.has_value()) << reading.refusal;
  const ReportTables& tables = *reading.tables;
  // Months are indexed from January 1990 as (year - 1990) * 12 + month - 1, so 5 is June 1990 and
  // 2 * 12 + 2 is March 1992.
  EXPECT_EQ(tables.months[5].kilobytes.decimal, "309");
  EXPECT_EQ(tables.months[2 * 12 + 2].files.decimal, "28");
  EXPECT_EQ(tables.months[2 * 12 + 2].kilobytes.decimal, "1446");
  EXPECT_EQ(tables.months[3 * 12 + 9].files.decimal, "70");
  // The decoy has 5 files here and the real tables none, so a 5 would mean that the copied tables
  // were read.
  EXPECT_EQ(tables.months[12].files.decimal, "0");  // the decoy's January 1991
  EXPECT_EQ(tables.yearTotals[2].kilobytes.decimal, "1446");
  EXPECT_EQ(tables.grandTotal.files.decimal, "101");
  EXPECT_EQ(tables.grandTotal.kilobytes.decimal, "1786");
}

TEST(ReadReport, ReadsFiguresThatOverflowedTheirFields) {
  DateTallies tallies;
  setMonth(tallies, 90, 1, 12345, 1234567);      // '%12,345' and '%1,234,567': exact
  setMonth(tallies, 91, 2, 12345678, 2e9f);      // both in exponent form
  setMonth(tallies, 92, 3, 3, -5);               // kilobytes below zero
  setMonth(tallies, 93, 12, 9999999, 12345678);  // '%9,999,999' and '%12,345,678': exact
  const std::string report = reportOf(tallies);
  // Makes sure the report really holds both overflow forms; without them the checks below would
  // not exercise what the test is for.
  ASSERT_NE(report.find("% 1235E+04"), std::string::npos);
  ASSERT_NE(report.find("%9,999,999"), std::string::npos);
  const ReportReading reading = readText(report);
  ASSERT_TRUE(reading.tables.has_value()) << reading.refusal;
  const auto& months = reading.tables->months;
  // In exponent form only the printed digits survive: 12345678 is written "% 1235E+04" and reads
  // as 12350000, not exact. 2e9 comes back with its full value and is still marked inexact,
  // because the form decides, not the value. Index 1, February 1990, was never set and reads as an
  // exact 0.
  const struct {
    int index;
    const char* files;
    bool filesExact;
    const char* kilobytes;
    bool kilobytesExact;
  } cases[] = {
      {0, "12345", true, "1234567", true}, {13, "12350000", false, "2000000000", false},
      {26, "3", true, "-5", true},         {47, "9999999", true, "12345678", true},
      {1, "0", true, "0", true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(months[static_cast<std::size_t>(c.index)].files.decimal, c.files) << c.index;
    EXPECT_EQ(months[static_cast<std::size_t>(c.index)].files.exact, c.filesExact) << c.index;
    EXPECT_EQ(months[static_cast<std::size_t>(c.index)].kilobytes.decimal, c.kilobytes) << c.index;
    EXPECT_EQ(months[static_cast<std::size_t>(c.index)].kilobytes.exact, c.kilobytesExact)
        << c.index;
  }
}

TEST(ReadReport, RefusesWhatIsNoCompleteReportAndSaysWhy) {
  const std::string report = reportOf(someTallies());
  // Everything up to and including the first empty line, to which cases below attach a broken
  // remainder.
  const std::string opening = report.substr(0, report.find("\r\n\r\n") + 4);
  std::string lineFeeds;
  for (const char c : report)
    if (c != '\r') lineFeeds += c;
  // Each spoiled text differs from a good report in one respect, so that its own check refuses it.
  // The extra line before the 1992 block is reported against 1990 and 1991: lines are placed by
  // counting from the end, so only what stands above the insertion is displaced.
  const struct {
    const char* what;
    std::string text;
    const char* refusal;
  } cases[] = {
      {"empty", "", "is empty"},
      {"another program's text", "Hello\r\n",
       "is not a report: it does not begin with \"Analysis Created By: Morvantic\""},
      {"a listing", testReport("listing_real1.lst"),
       "is not a report: it does not begin with \"Analysis Created By: Morvantic\""},
      {"line feeds alone", lineFeeds,
       "is not a report as written: its lines end with a line "
       "feed alone, not CR LF"},
      // A run that fails on a grand total of 0 leaves the month and the count of its first row.
      {"stopped in the first row",
       opening + "\r\n\r\nFile stats for 1990 and 1991:\r\n\r\n" +
           "90  File   %    Apx  'K'   %        91  File   %    Apx 'K'    %\r\n"
           "==  ==== =====  ======== =====      ==  ==== =====  "
           "======== =====\r\n\r\n 1     0 ",
       "is cut short: it does not end with the grand total line"},
      {"stopped while copying", opening + "OLD.COM  4096 04-28-88\r\n",
       "is cut short: it does not end with the grand total line"},
      {"without its last line end", report.substr(0, report.size() - 2),
       "is cut short: it does not end with the grand total line"},
      {"bytes after the end", report + "\x1a",
       "is cut short: it does not end with the grand total line"},
      {"no title", replaced(report, "Analysis of REPORT.TXT   -  ", "Analysis: "),
       "is not a report: its second line is not a title \"Analysis of ...\""},
      {"too few lines", opening + report.substr(report.find("\r\n 1 ") + 2),
       "is not a complete report: it has too few lines for the tables"},
      {"a figure with a mark it needs not", replaced(report, " 3    28 27.7%", " 3   %28 27.7%"),
       "is not a complete report: the month row of March of 1992 and 1993 is not as the report "
       "writes it"},
      {"a month out of place", replaced(report, "\r\n 5 ", "\r\n 6 "),
       "is not a complete report: the month row of May of 1990 and 1991 is not as the report "
       "writes it"},
      {"a header changed", replaced(report, "Apx  'K'", "Apx 'K' "),
       "is not a complete report: the column header of 1990 and 1991 is not as the report "
       "writes it"},
      {"a line more between the blocks",
       replaced(report, "\r\n\r\nFile stats for 1992", "\r\n\r\n\r\nFile stats for 1992"),
       "is not a complete report: it has an empty line where the report writes the totals "
       "underline of 1990 and 1991"},
  };
  for (const auto& c : cases) {
    const ReportReading reading = readText(c.text);
    EXPECT_FALSE(reading.tables.has_value()) << c.what;
    // Compares the whole message, so a change of wording in the reader has to be made here too.
    EXPECT_EQ(reading.refusal, c.refusal) << c.what;
  }
}

// A data file that cannot be opened gives an empty text, and so shows here as the refusal "is
// empty".
TEST(ReadReport, ReadsEveryReportOfTheTestData) {
  for (const char* name :
       {"listing_real1.expected", "listing_real2.expected", "listing_real3.expected",
        "listing_real4.expected", "small_listing.expected", "small_listing_gif.expected"}) {
    const ReportReading reading = readText(testReport(name));
    EXPECT_TRUE(reading.tables.has_value()) << name << ": " << reading.refusal;
  }
}

}  // namespace
}  // namespace morvantic::chart
