/*
 * Checks the CSV output of the chart program against figures obtained in other ways. One test
 * compares every month of the test reports with what the lister's own report reader finds, another
 * looks for single records read by eye, and the last builds a report with very large figures to
 * check the closing "exact" column. The records are split by a small helper that knows no quoting,
 * which is enough for plain numbers and the header's words.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chart/chart_harness.h"
#include "list/lister_harness.h"
#include "support/temp_folder.h"

namespace morvantic::chart {
namespace {

const char* const kTestReports[] = {"listing_real1.expected", "listing_real2.expected",
                                    "listing_real3.expected", "listing_real4.expected",
                                    "small_listing.expected", "small_listing_gif.expected"};

// The records of a CSV text whose every record ends with CR LF, split at the commas.
std::vector<std::vector<std::string>> recordsOf(const std::string& csv) {
  std::vector<std::vector<std::string>> records;
  for (const std::string& line : crlfLinesOf(csv)) {
    // Starting with one empty field makes a line with n commas give n + 1 fields, also when a
    // field is empty.
    std::vector<std::string> fields(1);
    for (const char c : line) {
      if (c == ',')
        fields.emplace_back();
      else
        fields.back() += c;
    }
    records.push_back(fields);
  }
  return records;
}

TEST(ChartCsv, GivesTheFiguresOfTheTablesOfEveryTestReport) {
  TempFolder scratch;
  for (const char* name : kTestReports) {
    const ChartRun run =
        runChartBinary({"--csv", std::string(MORVANTIC_TEST_DATA) + "/" + name}, scratch.path());
    ASSERT_EQ(run.status, 0) << name << ": " << run.err;
    EXPECT_EQ(run.out.substr(run.out.size() - 2), "\r\n") << name;
    // The figures as the report's words say, read without the chart's code.
    const list::ReportFigures expected = list::readReport(testReport(name));
    // Four years of twelve months make 48 records, and the header makes 49.
    ASSERT_EQ(expected.months.size(), 48u) << name;
    const std::vector<std::vector<std::string>> records = recordsOf(run.out);
    ASSERT_EQ(records.size(), 49u) << name;
    EXPECT_EQ(records[0],
              (std::vector<std::string>{"year", "month", "files", "kilobytes", "exact"}));
    // Record 0 is the header. From here on the records must follow the order in which the expected
    // months are walked, as each is compared by position.
    std::size_t record = 1;
    for (const auto& [when, figures] : expected.months) {
      const std::vector<std::string> wanted = {
          std::to_string(when.first), std::to_string(when.second), std::to_string(figures.files),
          std::to_string(figures.kilobytes), "1"};
      EXPECT_EQ(records[record++], wanted) << name;
    }
  }
}

TEST(ChartCsv, SpotFiguresReadByEye) {
  // The report's thousands comma must not reach the CSV, where it would split a field: 1,446
  // becomes 1446.
  const struct {
    const char* report;
    const char* record;
  } cases[] = {
      {"listing_real1.expected", "1992,3,28,1446,1"},  // ' 3    28 11.2%     1,446 29.4%'
      {"listing_real1.expected", "1993,10,70,11,1"},  {"listing_real1.expected", "1990,11,1,3,1"},
      {"listing_real2.expected", "1991,8,46,2321,1"},  // the row of '%100.0%'
      {"listing_real3.expected", "1991,10,7,518,1"},  {"listing_real3.expected", "1992,1,4,22,1"},
  };
  TempFolder scratch;
  for (const auto& c : cases) {
    const ChartRun run = runChartBinary(
        {"--csv", std::string(MORVANTIC_TEST_DATA) + "/" + c.report}, scratch.path());
    // The line ends on both sides make the match a whole record and not a piece of a longer one.
    EXPECT_NE(run.out.find(std::string("\r\n") + c.record + "\r\n"), std::string::npos)
        << c.report << ": " << c.record;
  }
}

TEST(ChartCsv, MarksTheMonthsOfFiguresInExponentForm) {
  DateTallies tallies;
  // Seven digits are still exact, as 1234567 and 9999999 show. 12345678 comes back as 12350000,
  // rounded to four digits, and is marked 0. One such figure marks the whole month, so 1993,4 has
  // 0 for its kilobytes alone, and 2000000000 is marked although nothing was lost.
  setMonth(tallies, 90, 1, 12345, 1234567);
  setMonth(tallies, 91, 2, 12345678, 2e9f);
  setMonth(tallies, 92, 3, 3, -5);
  setMonth(tallies, 93, 4, 9999999, 3e9f);
  TempFolder scratch;
  const ChartRun run =
      runChartBinary({"--csv", scratch.write("BIG.TXT", reportOf(tallies))}, scratch.path());
  ASSERT_EQ(run.status, 0) << run.err;
  // Kilobytes below zero are passed on, and a month never set gives zeros marked exact.
  for (const char* record : {"1990,1,12345,1234567,1", "1991,2,12350000,2000000000,0",
                             "1992,3,3,-5,1", "1993,4,9999999,3000000000,0", "1993,5,0,0,1"})
    EXPECT_NE(run.out.find(std::string("\r\n") + record + "\r\n"), std::string::npos) << record;
}

}  // namespace
}  // namespace morvantic::chart
