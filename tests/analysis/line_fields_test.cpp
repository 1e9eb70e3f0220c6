#include "analysis/line_fields.h"

#include <gtest/gtest.h>

#include <string>

#include "analysis/integer_rounding.h"
#include "analysis/read_number.h"
#include "support/failure_code.h"
#include "support/listing_line.h"

namespace morvantic {
namespace {

constexpr std::string_view kName = "NAME     EXT";

TEST(DecodeLineFields, ReadsTheFixedColumns) {
  const LineFields fields = decodeLineFields(listingLine(kName, "  1234567", "07", "92"));
  EXPECT_EQ(fields.size, 1234567);
  EXPECT_EQ(fields.month, 7);
  EXPECT_EQ(fields.year, 92);
  EXPECT_EQ(fields.approxK, 1206);
}

TEST(DecodeLineFields, CutsFieldsAsFarAsTheLineReaches) {
  const std::string full = listingLine(kName, "     4804", "09", "93");
  const struct {
    std::size_t length;
    int year, month, size;
  } cases[] = {
      {31, 93, 9, 4804}, {30, 9, 9, 4804},  // a one-character year field
      {29, 0, 9, 4804},  {24, 0, 0, 4804},  // a one-character month field, "0"
      {23, 0, 0, 4804},  {17, 0, 0, 0},    {14, 0, 0, 0}, {0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    const LineFields fields = decodeLineFields(std::string_view(full).substr(0, c.length));
    EXPECT_EQ(fields.year, c.year) << c.length;
    EXPECT_EQ(fields.month, c.month) << c.length;
    EXPECT_EQ(fields.size, c.size) << c.length;
  }
}

TEST(DecodeLineFields, DecodesYearThenMonthThenSizeThenApproxK) {
  // Each line fails in a different field; the first in decoding order decides the code.
  const struct {
    std::string line;
    int failure;
  } cases[] = {
      {listingLine(kName, "      9E9", "00", "00"),
       6},  // a size that fails on a line rejected anyway
      {listingLine(kName, "   40000%", "00", "00"), 13},
      {listingLine(kName, " 33553920", "01", "92"), 6},  // ApproxK beyond 16 bits
      {listingLine(kName, " 33553919", "01", "92"), 0},
      {listingLine(kName, "      9E9", "1%", "%5"), 13},  // the year's mark comes before the size
      {listingLine(kName, "     9E9 ", "1E", "99"), 6},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failureCodeOf([&] { decodeLineFields(c.line); }), c.failure) << c.line;
}

// What the general rules give for a line: each field cut as far as the line reaches, read by
// readNumber and rounded; the failure code, or 0.
int decodeByTheRules(std::string_view line, LineFields& expected) {
  const auto field = [line](std::size_t first, std::size_t width) {
    return line.size() < first ? std::string_view() : line.substr(first - 1, width);
  };
  return failureCodeOf([&] {
    expected.year = roundToInt16(readNumber(field(30, 2)));
    expected.month = roundToInt16(readNumber(field(24, 2)));
    expected.size = roundToInt32(readNumber(field(15, 9)));
    expected.approxK = approxKOf(expected.size);
  });
}

void expectDecodedByTheRules(std::string_view line) {
  LineFields expected;
  const int expectedFailure = decodeByTheRules(line, expected);
  LineFields decoded;
  ASSERT_EQ(failureCodeOf([&] { decoded = decodeLineFields(line); }), expectedFailure) << line;
  if (expectedFailure != 0) return;
  EXPECT_EQ(decoded.year, expected.year) << line;
  EXPECT_EQ(decoded.month, expected.month) << line;
  EXPECT_EQ(decoded.size, expected.size) << line;
  EXPECT_EQ(decoded.approxK, expected.approxK) << line;
}

// The shortcuts for plain fields must give what the general rules give, failures included.
TEST(DecodeLineFields, AgreesWithTheGeneralRulesOnAnyField) {
  const char alphabet[] = "  0123456789 9-.E%&!,\t";
  std::uint64_t state = 1990;
  auto next = [&state] {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return static_cast<unsigned>(state >> 33);
  };
  for (int trial = 0; trial < 200000; ++trial) {
    std::string line = "NAME     EXT  ";
    for (int i = 0; i < 17; ++i) line += alphabet[next() % (sizeof alphabet - 1)];
    if (next() % 2)
      line.replace(
          14, 9,
          std::string(8 - next() % 9, ' ').append(std::to_string(next() % 99999999)).substr(0, 8) +
              " ");
    line.resize(14 + 9 + next() % 9, ' ');
    expectDecodedByTheRules(line);
    if (HasFailure()) return;  // the first line that differs is enough
  }
}

// The size is tested eight bytes at once; a byte that is neither blank nor digit must send the
// field to the general rules wherever it stands, also one that differs from a blank or a digit
// only in its top bit.
TEST(DecodeLineFields, ASizeWithAnyOtherCharacterAtAnyOfItsNinePlacesFollowsTheGeneralRules) {
  const char others[] = {'x', '\t', '.',  '-',    '%',    '&',    '/',    ':',
                         ',', 'E',  '\0', '\x10', '\xA0', '\xB0', '\xB9', '\xFF'};
  // As listings write sizes: digits up to column 22, then a blank.
  for (const char* size : {" 1234567 ", "12345678 ", "       1 ", "    4804 ", "         "}) {
    for (std::size_t place = 0; place < 9; ++place) {
      for (char other : others) {
        std::string line = listingLine(kName, size, "07", "92");
        line[14 + place] = other;
        expectDecodedByTheRules(line);
      }
    }
  }
}

// Blanks and digits in every order over the eight bytes: only blanks before digits are a size
// as listings write it; inner and trailing blanks go to the general rules ('12 3' reads 123).
TEST(DecodeLineFields, EveryMixOfBlanksAndDigitsReadsAsTheGeneralRulesReadIt) {
  for (unsigned blanks = 0; blanks < 256; ++blanks) {
    std::string size;
    for (unsigned place = 0; place < 8; ++place)
      size += (blanks >> place & 1) != 0 ? ' ' : static_cast<char>('1' + place);
    expectDecodedByTheRules(listingLine(kName, size + " ", "07", "92"));
    expectDecodedByTheRules(listingLine(kName, size + "5", "07", "92"));
  }
}

// A line that ends at any place inside or after the fields.
TEST(DecodeLineFields, ALineEndingAnywhereInTheFieldsFollowsTheGeneralRules) {
  for (const std::string& full :
       {listingLine(kName, "  1234567", "07", "92"), listingLine(kName, "     4804", "1%", "93"),
        listingLine(kName, "      9E9", "07", "85")}) {
    for (std::size_t length = 0; length <= full.size(); ++length)
      expectDecodedByTheRules(std::string_view(full).substr(0, length));
  }
}

TEST(IsAccepted, NeedsAYearOfOneOrMoreAndANonzeroMonth) {
  const struct {
    int year, month;
    bool accepted;
  } cases[] = {
      {92, 3, true},  {0, 3, false},     {-5, 3, false}, {92, 0, false}, {85, 13, true},
      {92, -1, true}, {1, -32768, true}, {93, 12, true}, {0, 0, false},
  };
  for (const auto& c : cases) {
    LineFields fields;
    fields.year = static_cast<std::int16_t>(c.year);
    fields.month = static_cast<std::int16_t>(c.month);
    EXPECT_EQ(isAccepted(fields), c.accepted) << c.year << " " << c.month;
  }
}

}  // namespace
}  // namespace morvantic
