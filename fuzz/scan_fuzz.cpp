// Runs whole scans of arbitrary listing bytes, opened through the real file layer, and then
// the tables of the report, and compares the outcome with a slow second scan done here: the
// lines cut one byte at a time, every field read by readNumber's general rules and rounded
// with nearbyint, the tallies kept in their own cells. The failure code, the lines copied
// for other years and every tally cell must agree, also when the scan stops at a failure;
// the counted lines must add up to the accepted ones.
//
// Input: one byte that picks the GIF answer, then the listing.

#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/date_tallies.h"
#include "analysis/listing_scan.h"
#include "analysis/read_number.h"
#include "platform/core/failure.h"
#include "platform/files/files.h"
#include "report/report_writer.h"
#include "scratch_folder.h"
#include "support/failure_code.h"
#include "support/test_console.h"

namespace {

using morvantic::DateTallies;
using morvantic::Failure;

constexpr int kListing = 1;
constexpr int kReport = 3;
constexpr std::string_view kAnswers[] = {"Y", "y", "N", "", "YY"};

// A folder of the fuzzer's own, with the listing rewritten for every input.
struct ListingFolder {
  ListingFolder() {
    path = morvantic::makeScratchFolder("mvtscan");
    typedName = "C:";
    for (char c : path + "/LIST.LST") typedName += c == '/' ? '\\' : c;
  }
  ~ListingFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  void write(std::string_view bytes) const {
    std::ofstream(path + "/LIST.LST", std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
  std::string path;
  std::string typedName;
};

struct Outcome {
  int code = 0;
  DateTallies tallies;
  std::vector<std::string> copies;
  int accepted = 0;  // the slow scan's count
};

double valueOf(std::string_view line, std::size_t first, std::size_t width) {
  return morvantic::readNumber(line.size() < first ? std::string_view()
                                                   : line.substr(first - 1, width));
}

// Halves to even (the default rounding mode), then the range check.
double rounded(double value, double lowest, double highest) {
  const double r = std::nearbyint(value);
  if (!(r >= lowest && r <= highest)) throw Failure(6);
  return r;
}

void slowLine(const std::string& line, bool excludeGif, Outcome& out) {
  if (excludeGif && line.find(".GIF") != std::string::npos) return;
  const auto year = static_cast<std::int16_t>(rounded(valueOf(line, 30, 2), -32768, 32767));
  const auto month = static_cast<std::int16_t>(rounded(valueOf(line, 24, 2), -32768, 32767));
  const double size = rounded(valueOf(line, 15, 9), -2147483648.0, 2147483647.0);
  const auto approxK = static_cast<std::int16_t>(rounded(size / 1024, -32768, 32767));
  if (year <= 0 || month == 0) return;
  ++out.accepted;
  if (year >= 90 && year <= 93) {
    auto& tally = out.tallies.byYear[static_cast<std::size_t>(year - 90)];
    if (month >= 1 && month <= 12) {
      tally.monthCount[static_cast<std::size_t>(month - 1)] += 1;
      tally.monthK[static_cast<std::size_t>(month - 1)] += approxK;
    }
    tally.yearCount += 1;
    tally.yearK += approxK;
  } else {
    out.tallies.otherCount += 1;
    out.tallies.otherK += approxK;
    out.copies.push_back(line);
  }
}

Outcome slowScan(std::string_view bytes, bool excludeGif) {
  Outcome out;
  const std::string_view data = bytes.substr(0, bytes.find('\x1a'));
  if (data.empty()) {
    out.code = 62;
    return out;
  }
  std::size_t next = 0;
  out.code = morvantic::failureCodeOf([&] {
    while (next < data.size()) {
      std::string line;
      while (next < data.size()) {
        const char c = data[next++];
        if (c == '\r') {
          if (next < data.size() && data[next] == '\n') ++next;
          break;
        }
        if (c != '\0') line += c;
      }
      slowLine(line, excludeGif, out);
    }
  });
  return out;
}

Outcome realScan(const ListingFolder& folder, std::string_view answer, int& reportCode) {
  Outcome out;
  morvantic::TestConsole t;
  morvantic::Files files;
  files.openForReading(folder.typedName, kListing);
  files.openForWriting("NUL", kReport);
  morvantic::ReportWriter writer(files.writer(kReport));
  out.code = morvantic::failureCodeOf([&] {
    morvantic::scanListing(files.reader(kListing), t.console, answer, out.tallies,
                           [&](std::string_view line) {
                             out.copies.emplace_back(line);
                             writer.copyOtherYearLine(line);
                           });
  });
  if (out.code == 0) {
    DateTallies tallies = out.tallies;
    tallies.computeTotals();
    reportCode = morvantic::failureCodeOf([&] {
      writer.writeTables(tallies);
      files.closeAll();
    });
  }
  return out;
}

[[noreturn]] void mismatch(const char* what) {
  std::fprintf(stderr, "scan: %s differs\n", what);
  std::abort();
}

void compareTallies(const DateTallies& expected, const DateTallies& actual) {
  for (std::size_t y = 0; y < 4; ++y) {
    const auto& e = expected.byYear[y];
    const auto& a = actual.byYear[y];
    if (e.monthCount != a.monthCount || e.monthK != a.monthK) mismatch("a month cell");
    if (e.yearCount != a.yearCount || e.yearK != a.yearK) mismatch("a year total");
  }
  if (expected.otherCount != actual.otherCount || expected.otherK != actual.otherK)
    mismatch("the other years");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const ListingFolder folder;
  if (size < 1) return 0;
  const std::string_view answer = kAnswers[data[0] % std::size(kAnswers)];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  folder.write(bytes);

  const Outcome expected = slowScan(bytes, answer == "Y" || answer == "y");
  int reportCode = 0;
  const Outcome actual = realScan(folder, answer, reportCode);
  if (expected.code != actual.code) {
    std::fprintf(stderr, "scan: expected code %d, got %d\n", expected.code, actual.code);
    std::abort();
  }
  if (expected.copies != actual.copies) mismatch("the copied lines");
  compareTallies(expected.tallies, actual.tallies);
  float counted = actual.tallies.otherCount;
  for (const auto& tally : actual.tallies.byYear) counted += tally.yearCount;
  if (counted != static_cast<float>(expected.accepted)) mismatch("the count of accepted lines");
  // The tables fail only on a share of a zero grand total.
  if (reportCode != 0 && reportCode != 6 && reportCode != 11) {
    std::fprintf(stderr, "scan: the tables failed with %d\n", reportCode);
    std::abort();
  }
  return 0;
}
