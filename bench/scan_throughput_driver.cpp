// Whole-scan throughput: the listing read through Files, scanned against a console that shows
// nothing, with the real host clock; other years' lines go into a report file and the tables
// are written after the scan, as a run does it.
//
//   scan_throughput_driver generate LISTING BYTES SEED   writes an ordinary listing
//   scan_throughput_driver scan LISTING REPORT [ANSWER]  scans it, prints seconds and peak RSS
//
// The names are passed to Files as typed names, so run it in the listing's directory.

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "analysis/date_tallies.h"
#include "analysis/listing_scan.h"
#include "platform/console/console.h"
#include "platform/console/terminal.h"
#include "platform/core/failure.h"
#include "platform/files/files.h"
#include "platform/host/host_clock.h"
#include "report/report_writer.h"

namespace morvantic {
namespace {

class SilentTerminal : public TerminalBackEnd {
 public:
  void present(const Screen&) override { ++frames; }
  std::string readKey(bool) override { return {}; }
  void tone(int, int) override {}
  long frames = 0;
};

// A small fixed-seed generator, so that every run scans the same listing.
struct Random {
  std::uint64_t state;
  std::uint64_t next() {
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  unsigned below(unsigned n) { return static_cast<unsigned>(next() % n); }
};

int generate(const char* path, long long bytes, std::uint64_t seed) {
  std::FILE* out = std::fopen(path, "wb");
  if (!out) {
    std::perror(path);
    return 1;
  }
  static char buffer[1 << 16];
  std::setvbuf(out, buffer, _IOFBF, sizeof buffer);
  Random random{seed};
  static const char* const extensions[] = {"EXE", "COM", "TXT", "DOC", "ZIP", "BAT", "SYS", "DLL"};
  long long written = 0;
  char line[128];
  while (written < bytes) {
    const unsigned kind = random.below(100);
    int length = 0;
    if (kind < 2) {
      length = std::snprintf(line, sizeof line,
                             " Volume in drive A is DISK%02u\r\n\r\nDirectory of A:\\SUB%u\r\n\r\n",
                             random.below(100), random.below(1000));
    } else if (kind < 3) {
      length = std::snprintf(line, sizeof line, "%9u file(s)  %9u bytes\r\n", random.below(500),
                             random.below(100000000));
    } else {
      const unsigned year = random.below(4) == 0
                                ? (random.below(2) ? 80 + random.below(10) : 94 + random.below(6))
                                : 90 + random.below(4);
      const char* extension = random.below(20) == 0 ? "GIF" : extensions[random.below(8)];
      char name[9];
      for (int i = 0; i < 8; ++i) name[i] = static_cast<char>('A' + random.below(26));
      name[random.below(4) + 4] = '\0';
      const bool withPoint = random.below(10) == 0;  // some listings write NAME.EXT
      length = std::snprintf(line, sizeof line, "%-8s%c%-3s  %8u %02u-%02u-%02u  %2u:%02u%c\r\n",
                             name, withPoint ? '.' : ' ', extension, random.below(2000000),
                             1 + random.below(12), 1 + random.below(28), year, 1 + random.below(12),
                             random.below(60), random.below(2) ? 'a' : 'p');
    }
    std::fwrite(line, 1, static_cast<std::size_t>(length), out);
    written += length;
  }
  return std::fclose(out) == 0 ? 0 : 1;
}

int scan(const char* listing, const char* report, const char* answer) {
  SilentTerminal terminal;
  HostClock clock;
  Console console(terminal, clock);
  // As the program does: the screen is shown before every wait (none, for a regular file).
  Files files([&console] { console.presentIfChanged(); });
  DateTallies tallies;
  const auto start = std::chrono::steady_clock::now();
  try {
    files.openForReading(listing, 1);
    files.openForWriting(report, 3);
    ReportWriter writer(files.writer(3));
    console.setColours(3);
    console.placeCursor(8, 3, 0);
    console.writeText("Working..", true);
    scanListing(files.reader(1), console, answer, tallies,
                [&writer](std::string_view line) { writer.copyOtherYearLine(line); });
    tallies.computeTotals();
    writer.writeTables(tallies);
    files.closeAll();
  } catch (const Failure& failure) {
    std::fprintf(stderr, "failure %d\n", failure.code());
    return 1;
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::printf("seconds %.3f\n", seconds);
  std::printf("peak_rss_kib %ld\n", usage.ru_maxrss);
  std::printf("frames %ld\n", terminal.frames);
  std::printf("files %.0f other %.0f kilobytes %.0f\n", tallies.totalCount, tallies.otherCount,
              tallies.totalK);
  return 0;
}

}  // namespace
}  // namespace morvantic

int main(int argc, char** argv) {
  if (argc == 5 && std::strcmp(argv[1], "generate") == 0)
    return morvantic::generate(argv[2], std::atoll(argv[3]), std::strtoull(argv[4], nullptr, 10));
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "scan") == 0)
    return morvantic::scan(argv[2], argv[3], argc == 5 ? argv[4] : "Y");
  std::fprintf(stderr, "usage: %s generate LISTING BYTES SEED | scan LISTING REPORT [ANSWER]\n",
               argv[0]);
  return 2;
}
