#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "faults/fault_support.h"
#include "platform/files/line_reader.h"

namespace morvantic {
namespace {

// A fake clock that does something to the listing at one of its readings: the scan reads the
// clock every few lines and at every block, so the action falls in the middle of the scan.
class ActingClock : public FakeClock {
 public:
  int actAt = 0;
  std::function<void()> action;

 private:
  void onReading() override {
    if (++readings_ == actAt && action) action();
  }
  int readings_ = 0;
};

struct ActingRun {
  ActingRun(std::vector<std::string> keys, int actAt, std::function<void()> action)
      : terminal(std::move(keys)) {
    clock.actAt = actAt;
    clock.action = std::move(action);
    status = runMainSequence(console, files);
  }
  ScriptedTerminal terminal;
  ActingClock clock;
  Console console{terminal, clock};
  Files files;
  int status = -1;
};

// Lines of 64 bytes, so that whole blocks of the reader hold whole lines.
std::string blocksOfLines(std::size_t blocks) {
  std::string listing;
  for (std::size_t line = 0; listing.size() < blocks * LineReader::kBlockSize; ++line) {
    std::string text =
        listingLine("FILE    DAT", static_cast<long>(line % 90000), static_cast<int>(line % 12) + 1,
                    90 + static_cast<int>(line % 4));
    text.resize(62, ' ');
    listing += text + "\r\n";
  }
  return listing;
}

// The report the run writes for the listing as it stands, read by an ordinary run.
std::string reportFor(const std::string& listing) {
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  ProgramRun run(formKeys("LIST.LST", "REPORT.TXT"));
  return folder.read("REPORT.TXT");
}

TEST(ChangingListing, AListingCutShortWhileItIsReadEndsTheScanAtItsNewEnd) {
  const std::string listing = blocksOfLines(4);
  const std::size_t kept = 2 * LineReader::kBlockSize;
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  ActingRun run(formKeys("LIST.LST", "REPORT.TXT"), 100,
                [&] { ASSERT_EQ(::truncate("LIST.LST", static_cast<off_t>(kept)), 0); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(trimRight(rowText(run.console.screen(), 8)), "  Finished....");
  EXPECT_EQ(folder.read("REPORT.TXT"), reportFor(listing.substr(0, kept)));
}

TEST(ChangingListing, AListingRemovedWhileItIsReadIsReadToItsEndFromTheOpenFile) {
  const std::string listing = blocksOfLines(3);
  WorkingFolder folder;
  folder.write("LIST.LST", listing);
  ActingRun run(formKeys("LIST.LST", "REPORT.TXT"), 100,
                [] { ASSERT_EQ(::unlink("LIST.LST"), 0); });
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(trimRight(rowText(run.console.screen(), 8)), "  Finished....");
  EXPECT_FALSE(folder.exists("LIST.LST"));
  EXPECT_EQ(folder.read("REPORT.TXT"), reportFor(listing));
}

TEST(ChangingListing, AFifoListingIsReadAsAStreamAndEndsWhenItsWriterCloses) {
  const std::string listing = blocksOfLines(1) + listingLine("OLDTOOL COM", 9326, 4, 88) + "\r\n";
  WorkingFolder folder;
  ASSERT_EQ(::mkfifo("FEED", 0600), 0);
  // The writer waits for the reader without blocking in open, so a run that never opens the
  // fifo cannot hang the test.
  std::thread writer([&listing] {
    int fd = -1;
    for (int tries = 0; tries < 1000 && fd < 0; ++tries) {
      fd = ::open("FEED", O_WRONLY | O_NONBLOCK);
      if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    if (fd < 0) return;
    ::fcntl(fd, F_SETFL, 0);
    // In pieces that cut lines, as a slow writer would send them.
    for (std::size_t sent = 0; sent < listing.size();) {
      const std::size_t piece = std::min<std::size_t>(10000, listing.size() - sent);
      const ssize_t n = ::write(fd, listing.data() + sent, piece);
      if (n <= 0) break;
      sent += static_cast<std::size_t>(n);
    }
    ::close(fd);
  });
  ProgramRun run(formKeys("FEED", "REPORT.TXT"));
  writer.join();
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.row(8), "  Finished....");
  EXPECT_EQ(folder.read("REPORT.TXT"), reportFor(listing));
}

}  // namespace
}  // namespace morvantic
