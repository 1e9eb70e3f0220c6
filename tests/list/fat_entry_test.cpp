/*
 * Checks the reading of single FAT directory entries: the name as a listing row shows it, the kind
 * of entry, the size and the stored date, plus the date of an exFAT entry. The entries are built
 * in memory and patched at fixed byte offsets. Dates are expected as their bare fields, with no
 * zone applied, and a field out of range gives no date at all.
 */
#include "list/fat_entry.h"

#include <gtest/gtest.h>

#include <string>

namespace morvantic::list {
namespace {

// A 32-byte short entry of the 11 name bytes and the attributes.
std::string entryOf(std::string_view name, std::uint8_t attributes = 0x20) {
  std::string entry(kFatEntrySize, '\0');
  entry.replace(0, 11, name);
  entry[11] = static_cast<char>(attributes);
  return entry;
}

TEST(FatEntry, ShortNamesAreTheirStoredBytesWithWhatARowCannotCarryAsUnderscores) {
  // Two strings in the table are split because a hex escape takes in all the hex digits after it:
  // 05 followed directly by BC would be read as one escape.
  struct Case {
    std::string name;  // the 11 bytes
    std::uint8_t caseFlags;
    const char* row;
  } cases[] = {
      {"README  TXT", 0x00, "README.TXT"},
      {"LOWER   TXT", 0x18, "LOWER.TXT"},  // shown in small letters elsewhere: capitals here
      {"LONGFI~1GIF", 0x00, "LONGFI~1.GIF"},
      {"NOEXT      ", 0x00, "NOEXT"},
      {"\x05"
       "BC     TXT",
       0x00,
       "\xE5"
       "BC.TXT"},                                 // 05 stands for E5
      {"AB\x82     TXT", 0x00, "AB\x82.TXT"},     // byte for byte above 127
      {"A\x1b[2J   TXT", 0x00, "A_[2J.TXT"},      // ESC cannot reach a row
      {"A\x7f\xff     T\x01T", 0x00, "A__.T_T"},  // nor DEL, 255 or a control code
      {"MY FILE TXT", 0x00, "MYFILE.TXT"},        // blanks inside are left out
      {"A.B     C.D", 0x00, "AB.CD"},             // and points inside a part
      {"           ", 0x00, "_"},
      {"abc     txt", 0x00, "ABC.TXT"},
  };
  for (const Case& c : cases) {
    std::string entry = entryOf(c.name);
    entry[12] = static_cast<char>(c.caseFlags);
    EXPECT_EQ(shortEntryName(entry), c.row) << c.name;
  }
}

TEST(FatEntry, KindsTellFilesFromLabelsLongNamePartsAndFreeSlots) {
  EXPECT_EQ(fatEntryKind(entryOf("FILE    TXT", 0x20)), FatEntryKind::shortEntry);
  EXPECT_EQ(fatEntryKind(entryOf("FOLDER     ", 0x10)), FatEntryKind::shortEntry);
  EXPECT_EQ(fatEntryKind(entryOf("DISKLABEL  ", 0x08)), FatEntryKind::volumeLabel);
  EXPECT_EQ(fatEntryKind(entryOf("\x41L\0o\0n\0g\0F\0", 0x0F)), FatEntryKind::other);
  // The attributes are 0x20 here and in the next check, as for the plain file above, so it is the
  // first byte, E5 or 00, that marks the slot as free.
  EXPECT_EQ(fatEntryKind(entryOf("\xE5OLD    TXT")), FatEntryKind::other);
  EXPECT_EQ(fatEntryKind(entryOf(std::string(11, '\0'))), FatEntryKind::other);
  EXPECT_EQ(fatEntryKind("short"), FatEntryKind::other);
}

TEST(FatEntry, StoredDatesAreTheirFieldsWithNoZoneAndOutOfRangeFieldsAreNoDate) {
  // A date word holds the years since 1980 from bit 9, the month from bit 5 and the day below; a
  // time word holds hours from bit 11, minutes from bit 5 and seconds in steps of two. So 13, 3
  // and 28 give 0x1A7C for 28 March 1993.
  struct Case {
    std::uint16_t date, time;
    std::optional<RowDate> expected;
  } cases[] = {
      // 1993-03-28 02:30: the hour that summer time skips in much of Europe.
      {(13 << 9) | (3 << 5) | 28, (2 << 11) | (30 << 5), RowDate{1993, 3, 28, 2, 30}},
      {(0 << 9) | (1 << 5) | 1, 0, RowDate{1980, 1, 1, 0, 0}},
      {(127 << 9) | (12 << 5) | 31, (23 << 11) | (59 << 5) | 29, RowDate{2107, 12, 31, 23, 59}},
      {(12 << 9) | (2 << 5) | 29, 0, RowDate{1992, 2, 29, 0, 0}},  // a leap day
      {(13 << 9) | (2 << 5) | 29, 0, std::nullopt},                // in no leap year
      {0, 0, std::nullopt},                                        // month 0, day 0
      {(13 << 9) | (13 << 5) | 1, 0, std::nullopt},
      {(13 << 9) | (4 << 5) | 31, 0, std::nullopt},
      {(13 << 9) | (1 << 5) | 1, 24 << 11, std::nullopt},
      {(13 << 9) | (1 << 5) | 1, 60 << 5, std::nullopt},
      {(13 << 9) | (1 << 5) | 1, 30, std::nullopt},  // 60 seconds
  };
  for (const Case& c : cases) {
    const std::optional<RowDate> got = fatStoredDate(c.date, c.time);
    ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.date << " " << c.time;
    // Past the assertion both sides agree, so leaving here on an empty result keeps either
    // optional from being read without a value.
    if (!got) continue;
    EXPECT_EQ(got->year, c.expected->year);
    EXPECT_EQ(got->month, c.expected->month);
    EXPECT_EQ(got->day, c.expected->day);
    EXPECT_EQ(got->hour, c.expected->hour);
    EXPECT_EQ(got->minute, c.expected->minute);
  }
}

TEST(FatEntry, EntriesGiveTheirSizeAndDateWordsAndExfatItsWallClockTimeWithoutItsOffset) {
  std::string entry = entryOf("A       TXT");
  const std::string words("\xc0\x13\x7c\x1a", 4);  // 02:30:00, 1993-03-28
  entry.replace(22, 4, words);
  // The length is passed because the bytes include a zero, at which a plain literal would end. Low
  // byte first they make 0x01002710.
  entry.replace(28, 4, std::string("\x10\x27\x00\x01", 4));
  EXPECT_EQ(shortEntrySize(entry), 0x01002710U);
  ASSERT_TRUE(shortEntryDate(entry));
  EXPECT_EQ(shortEntryDate(entry)->hour, 2);
  EXPECT_EQ(shortEntryDate(entry)->minute, 30);
  EXPECT_EQ(shortEntryDate(entry)->day, 28);

  std::string exfat(kFatEntrySize, '\0');
  exfat[0] = '\x85';
  exfat.replace(12, 4, words);
  exfat[23] = '\xC4';  // UTC+1 as the entry says, not applied
  ASSERT_TRUE(exfatEntryDate(exfat));
  EXPECT_EQ(exfatEntryDate(exfat)->hour, 2);
  EXPECT_EQ(exfatEntryDate(exfat)->minute, 30);
  // Nothing but the first byte changes, so the entry type alone decides that the same date bytes
  // are no longer read.
  exfat[0] = '\xC0';
  EXPECT_FALSE(exfatEntryDate(exfat));
}

}  // namespace
}  // namespace morvantic::list
