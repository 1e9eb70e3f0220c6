#include "list/row_name.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "analysis/gif_filter.h"
#include "analysis/line_fields.h"
#include "list/listing_lines.h"
#include "platform/files/file_names.h"

namespace morvantic::list {
namespace {

// Host names and their rows' names. The code page 437 bytes: 0x90 É, 0x8B ï (no capital in the
// code page), 0x8E Ä, 0x99 Ö, 0x9A Ü, 0xE4 Σ, 0xE8 Φ, 0xE1 ß, 0xA5 Ñ.
const struct {
  const char* hostName;
  const char* row;
} kNames[] = {
    // The type is what follows the last point; the other points go.
    {"holiday.2020.gif", "HOLIDAY2.GIF"},
    {"logo.min.gif", "LOGOMIN.GIF"},
    {"my.photo.GIF", "MYPHOTO.GIF"},
    {"x.jpg.gif", "XJPG.GIF"},
    {"v1.2.gif", "V12.GIF"},
    {"V1.2.G", "V12.G"},
    {"a.b.c", "AB.C"},
    {"picture.gif.bak", "PICTUREG.BAK"},
    {"a.gif.bak", "AGIF.BAK"},
    // Long types are cut to three characters, and one that would then read GIF reads GI~.
    {"index.html", "INDEX.HTM"},
    {"archive.tar.gz", "ARCHIVET.GZ"},
    {"photo.gift", "PHOTO.GI~"},
    {"notes.giffy", "NOTES.GI~"},
    {"x.GIFS", "X.GI~"},
    {"x.gi", "X.GI"},
    {"x.GiF", "X.GIF"},
    // No point: no type, however long the name.
    {"gif", "GIF"},
    {"abcdefghgif", "ABCDEFGH"},
    {"Makefile", "MAKEFILE"},
    // Leading and trailing points.
    {".gif", ".GIF"},
    {".profile", ".PRO"},
    {"..hidden.txt", "HIDDEN.TXT"},
    {"file.", "FILE"},
    {"a.b.", "AB"},
    {"...", ""},
    // Blanks go, also from the type.
    {"my photo.gif", "MYPHOTO.GIF"},
    {" lead.txt ", "LEAD.TXT"},
    {"x.g if", "X.GI~"},
    {"x.gif ", "X.GI~"},
    {"a. ", "A"},
    // Letters the code page has, in its capitals where it has them.
    {"café.txt", "CAF\x90.TXT"},
    {"naïve.gif", "NA\x8bVE.GIF"},
    {"ÄÖÜäöü.txt", "\x8e\x99\x9a\x8e\x99\x9a.TXT"},
    {"σφ.doc", "\xe4\xe8.DOC"},
    {"straße.txt",
     "STRA\xe1"
     "E.TXT"},
    {"año.ñ", "A\xa5O.\xa5"},
    // Characters the code page lacks, or has only at a control code (0x1A, 0x0D, 0x0E, 0x7F)
    // or at 0xFF, are "_", one per character.
    {"€uro.txt", "_URO.TXT"},
    {"日本語.txt", "___.TXT"},
    {"😀.gif", "_.GIF"},
    {"cafe\u0301.txt", "CAFE_.TXT"},  // a combining accent
    {"→.txt", "_.TXT"},
    {"♪♫.mid", "__.MID"},
    {"⌂home", "_HOME"},
    {"a\u00a0b", "A_B"},
    // Each byte that is no well-formed UTF-8 is "_".
    {"\xff\xfe.gif", "__.GIF"},
    {"caf\xe9.txt", "CAF_.TXT"},       // Latin-1
    {"\xe2\x82x", "__X"},              // a character cut short
    {"\xc0\xaf", "__"},                // an overlong "/"
    {"\xed\xa0\x80", "___"},           // a surrogate
    {"\xf4\x90\x80\x80.z", "____.Z"},  // beyond U+10FFFF
    // Control bytes and DEL, which could end the line or the listing, or act on a terminal.
    {"del\x7f.txt", "DEL_.TXT"},
    {"\x1b[2J.txt", "_[2J.TXT"},
    {"cr\rlf\n.z\x1a", "CR_LF_.Z_"},
    {"tab\there", "TAB_HERE"},
    {"\xc2\x9b", "_"},  // a C1 control
};

bool endsInGif(std::string_view hostName) {
  return hostName.size() >= 4 && sameButForCase(hostName.substr(hostName.size() - 4), ".gif");
}

TEST(RowName, IsAShortNameInCodePage437ThatKeepsTheFilesType) {
  for (const auto& c : kNames) EXPECT_EQ(listedName(c.hostName), c.row) << c.hostName;
}

TEST(RowName, KeepsEveryColumnInPlaceAndShowsGifExactlyForGifFiles) {
  for (const auto& c : kNames) {
    std::string row;
    appendFileRow(row, listedName(c.hostName), 1234, {1993, 7, 4, 13, 5});
    ASSERT_EQ(row.size(), 41u) << c.hostName;
    EXPECT_EQ(row.substr(12, 10), "      1234") << "size last in column 22: " << c.hostName;
    EXPECT_EQ(row.substr(22, 10), " 07-04-93 ") << "date in columns 24-31: " << c.hostName;
    EXPECT_EQ(row.substr(33), " 1:05p\r\n") << c.hostName;
    EXPECT_EQ(containsGifMark(row), endsInGif(c.hostName)) << c.hostName;
    const LineFields fields = decodeLineFields(row.substr(0, 39));
    EXPECT_EQ(fields.size, 1234) << c.hostName;
    EXPECT_EQ(fields.month, 7) << c.hostName;
    EXPECT_EQ(fields.year, 93) << c.hostName;
  }
}

TEST(RowName, HeadingPartsKeepTheNameLayersFormWithTheSameBytes) {
  const struct {
    const char* hostName;
    const char* part;
  } cases[] = {
      {"disks", "DISKS"},
      {"disk one", "DISK ONE"},
      {"cd-rom image", "CD-ROM I.MAG"},
      {"letters.1993", "LETTERS.199"},
      {"a.b.c", "A.B.C"},
      {"café", "CAF\x90"},
      {"résumé.d", "R\x90SUM\x90.D"},
      {"\x1b[2J", "_[2J"},
      {"\xff→", "__"},
  };
  for (const auto& c : cases) EXPECT_EQ(folderPartName(c.hostName), c.part) << c.hostName;
}

}  // namespace
}  // namespace morvantic::list
