#include "platform/files/file_names.h"

#include <gtest/gtest.h>

#include <string>

#include "support/failure_code.h"

namespace morvantic {
namespace {

TEST(ParseTypedName, JudgesEmptyThenDeviceOrDriveThenBadName) {
  const struct {
    std::string typed;
    int code;
  } cases[] = {
      {"", 52},
      // A device name with a colon, and a drive other than C:, before any other check.
      {"LPT1:", 68},
      {"lpt2:REPORT", 68},
      {"Kybd:", 68},
      {"scrn:", 68},
      {"CONS:", 68},
      {"com1:", 68},
      {"COM2:", 68},
      {"LPT3:", 68},
      {"pipe:", 68},
      {"D:REPORT.TXT", 68},
      {"a:\\X.LST", 68},
      {"Z:\\A*B", 68},
      {"LPT1:*?", 68},
      // Bytes and punctuation a file name cannot hold.
      {std::string("A\x01"
                   "B"),
       64},
      {std::string("A\x1f"), 64},
      {"A\"B", 64},
      {"A+B", 64},
      {"A,B", 64},
      {"A;B", 64},
      {"A<B", 64},
      {"A=B", 64},
      {"A>B", 64},
      {"A[B", 64},
      {"A]B", 64},
      {"A|B", 64},
      {"*.TXT", 64},
      {"REPORT.TX?", 64},
      {"AB:C", 64},  // a colon after something other than a drive letter
      {"1:X", 64},   // a digit is no drive
      {"C::X", 64},  // only the drive's colon
      {"PRN:", 64},  // not one of the devices refused with 68
      {"COM3:", 64},
      {"A.B.C", 64},  // a second "." in one part
      {"X\\A.B.C\\Y", 64},
      {".PROFILE", 64},  // a part that starts with "." and goes on
      {"X\\...", 64},
      {"\\..\\X", 64},  // ".." above the root
      {"C:\\A\\..\\..\\X", 64},
      {"A\\\\B", 64},  // an empty part between two backslashes
      {std::string(130, 'A'), 64},
      {"C:\\" + std::string(127, 'A'), 64},
      // Valid names: the host is asked about them.
      {std::string(129, 'A'), 0},
      {"C:\\LISTINGS\\FILES.LST", 0},
      {"files.lst", 0},
      {"c:files.lst", 0},
      {"..\\..\\X", 0},  // how far up is judged against the current directory
      {"C:\\", 0},
      {"LPT1", 0},
      {"NAME.", 0},
      {"MY FILE.TXT", 0},
      {"\x82T\x90.LST", 0},  // bytes from 128 up are letters of the code page
      {"A.B\\C.D\\E.F", 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(failureCodeOf([&] { parseTypedName(c.typed); }), c.code) << '"' << c.typed << '"';
}

std::string joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const auto& part : parts) text += (text.empty() ? "" : "|") + part;
  return text;
}

TEST(ParseTypedName, TakesTheNameApartResolvingDotsAsTyped) {
  const struct {
    const char* typed;
    bool fromRoot;
    int levelsUp;
    const char* folders;
    const char* file;
  } cases[] = {
      {"C:\\Data\\2026\\Files.Lst", true, 0, "Data|2026", "Files.Lst"},
      {"\\FILES.LST", true, 0, "", "FILES.LST"},
      {"/tmp/files.lst", true, 0, "tmp", "files.lst"},  // forward slashes separate too
      {"files.lst", false, 0, "", "files.lst"},
      {"c:files.lst", false, 0, "", "files.lst"},
      {"A\\.\\B\\..\\F", false, 0, "A", "F"},
      {"..\\..\\F", false, 2, "", "F"},
      {"A\\..\\..\\F", false, 1, "", "F"},
      {"C:\\A\\..\\F", true, 0, "", "F"},
      {"A\\", false, 0, "A", ""},  // names a folder, not a file
      {"C:", false, 0, "", ""},
      {"A\\B\\..", false, 0, "A", ""},
  };
  for (const auto& c : cases) {
    const TypedName name = parseTypedName(c.typed);
    EXPECT_EQ(name.fromRoot, c.fromRoot) << c.typed;
    EXPECT_EQ(name.levelsUp, c.levelsUp) << c.typed;
    EXPECT_EQ(joined(name.folders), c.folders) << c.typed;
    EXPECT_EQ(name.file, c.file) << c.typed;
  }
}

TEST(NormalisedPart, UpperCasesAndCutsToEightDotThree) {
  const struct {
    const char* part;
    const char* expected;
  } cases[] = {
      {"filelisting.txt", "FILELIST.TXT"},
      {"FILELISTING", "FILELIST.ING"},  // split after the 8th character
      {"abcdefghijklm", "ABCDEFGH.IJK"},
      {"report.text", "REPORT.TEX"},
      {"Files.Lst", "FILES.LST"},
      {"12345678", "12345678"},
      {"name.", "NAME"},
      {"my file.txt", "MY FILE.TXT"},
      {"archive.tar.gz", "ARCHIVE.TAR"},   // a host name that could not be typed
      {"\x82t\x82.lst", "\x82T\x82.LST"},  // only a to z change case
      {".", "."},
      {"..", ".."},
  };
  for (const auto& c : cases) EXPECT_EQ(normalisedPart(c.part), c.expected) << c.part;
}

TEST(TypedNameDevice, KnowsThePrinterNulAndTheUnavailableDevicesInAnyCaseAndExtension) {
  const struct {
    const char* part;
    DeviceName expected;
  } cases[] = {
      {"LPT1", DeviceName::printer},     {"lpt2.txt", DeviceName::printer},
      {"Lpt3.Doc", DeviceName::printer}, {"prn", DeviceName::printer},
      {"NUL", DeviceName::null},         {"nul.lst", DeviceName::null},
      {"con", DeviceName::unavailable},  {"AUX.TXT", DeviceName::unavailable},
      {"com1", DeviceName::unavailable}, {"COM4", DeviceName::unavailable},
      {"kybd", DeviceName::unavailable}, {"SCRN", DeviceName::unavailable},
      {"cons", DeviceName::unavailable}, {"pipe.x", DeviceName::unavailable},
      {"LPT4", DeviceName::none},        {"LPT1X", DeviceName::none},
      {"PRNT.TXT", DeviceName::none},    {"NULL", DeviceName::none},
      {"COM5", DeviceName::none},        {"", DeviceName::none},
  };
  // In a folder, so that the empty part is a name too (one that ends in the folder).
  for (const auto& c : cases)
    EXPECT_EQ(parseTypedName(std::string("X\\") + c.part).device, c.expected) << c.part;
  EXPECT_EQ(parseTypedName("C:\\X\\lpt1.txt").device, DeviceName::printer);
  EXPECT_EQ(parseTypedName("LPT1\\X.TXT").device, DeviceName::none);  // only the file part
}

TEST(SameButForCase, ComparesLettersAToZWithoutCase) {
  EXPECT_TRUE(sameButForCase("Report.Txt", "REPORT.TXT"));
  EXPECT_FALSE(sameButForCase("REPORT.TXT", "REPORT.TX"));
  EXPECT_FALSE(sameButForCase("\x82", "\x90"));
}

}  // namespace
}  // namespace morvantic
