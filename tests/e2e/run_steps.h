#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <string_view>

#include "e2e/tmux_session.h"

namespace morvantic::e2e {

// What a person types into the three fields. An empty `excludeGif` leaves the "N" standing.
struct FormAnswers {
  std::string listing;
  std::string report;
  std::string excludeGif;
};

// Waits for the form, then types the answers field by field, moving on with Tab. The form
// stays open: the bar is on field 3.
::testing::AssertionResult fillForm(const TmuxSession& session, const FormAnswers& answers);
// fillForm, then F10.
::testing::AssertionResult submitForm(const TmuxSession& session, const FormAnswers& answers);

std::string readBytes(const std::filesystem::path& path);
// Every file and folder below the folder, as paths relative to it with forward slashes.
std::set<std::string> entriesOf(const std::filesystem::path& folder);
void writeBytes(const std::filesystem::path& path, std::string_view bytes);
// A file of tests/data.
std::string testData(std::string_view name);
// Copies a file of tests/data into the folder under the host name given.
void copyTestData(std::string_view name, const std::filesystem::path& folder,
                  std::string_view hostName);

// The placeholder that expected reports hold where the run's date and time go.
inline constexpr std::string_view kDatePlaceholder = "MM-DD-YYYY HH:MM:SS";
// Checks the report's second line, "Analysis of <target>   -  " and today's date and a time of
// day, and gives the report with that date and time replaced by kDatePlaceholder. A report
// whose second line has another shape comes back unchanged, with a test failure.
std::string withoutDate(const std::string& report, std::string_view target);

// The four opening lines of a report to the target, with the date placeholder.
std::string openingLines(std::string_view target);
// A text of lines, each ended with CR LF.
std::string crlfLines(std::initializer_list<std::string_view> lines);

}  // namespace morvantic::e2e
