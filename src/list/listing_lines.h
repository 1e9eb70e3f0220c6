#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "list/row_name.h"

namespace morvantic::list {

// The smallest size whose K no longer fits the analysis's 16 bits (32,767.5 K rounds up).
inline constexpr std::int64_t kFirstSizeTooLarge = 33'553'920;

// A file's modification time in local time, as a listing row shows it.
struct RowDate {
  int year = 0;  // the full year; the row shows its last two digits
  int month = 0;
  int day = 0;
  int hour = 0;  // 0-23
  int minute = 0;
};

// The year's last two digits, as a row shows them.
inline int twoDigitYear(int year) {
  return (year % 100 + 100) % 100;
}

// Whether a row of the year would put the file into the wrong tables: its last two digits are
// those of 1990 to 1993, but its century is another.
bool misreadsAsTabulatedYear(int year);

// Appends one file row and its CR LF: the name left-aligned in columns 1-12, the size
// right-aligned to column 22, the date MM-DD-YY in columns 24-31 and the time in columns 34-39
// as the hour of 1 to 12 (a blank before a single digit), ":", the minutes and "a" or "p".
// The name must be a listedName (at most 12 bytes) and the size below kFirstSizeTooLarge.
void appendFileRow(std::string& out, std::string_view name, std::int64_t size, const RowDate& date);

// The folder's name in the form's terms: "C:\" and the host path's parts as folderPartName
// gives them, joined by backslashes. The host path is absolute.
std::string driveFormOf(std::string_view hostPath);
// The name of a folder inside the folder named, in the same form.
std::string subfolderForm(std::string_view folderForm, std::string_view hostName);
// Turns the folder's form into that of its folder of the host name, in place.
void appendFolderPart(std::string& folderForm, std::string_view hostName);
// The heading form of an archive or disc image of the host name inside the folder: its part is
// the name its row would show (listedName), so that the heading and the row name it alike.
std::string archiveFormOf(std::string_view folderForm, std::string_view hostName);
// The same for an archive named by its absolute host path, its folders as driveFormOf gives
// them.
std::string archiveFormOf(std::string_view hostPath);

// The lines that are no file row; each ends with CR LF. Each reads as no file to the analysis:
// where the plain text would read a year and a month (or fail), its value goes on from
// column 32, behind blanks.
std::string headingLine(std::string_view folderForm);
std::string countLine(std::uint64_t files, std::uint64_t bytes);
std::string totalHeadingLine();
std::string blankLine();

// Whether the analysis reads the line (without its line end) as no file, and without failing.
bool readsAsNoFile(std::string_view line);

}  // namespace morvantic::list
