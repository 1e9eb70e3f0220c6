/*
 * Exercises printing through `Files` by way of a shell script named `lp`, found through a PATH
 * that holds a single temporary folder. A test writes the script or leaves it out, opens a printer
 * name on channel 3, writes and closes. It then compares the bytes the script recorded, the
 * failure code and whether a child process remains. The script has to be in place before the first
 * write, where a missing spooler shows.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/files/files.h"
#include "support/failure_code.h"
#include "support/open_channels.h"
#include "support/temp_folder.h"

namespace morvantic {
namespace {

constexpr int kReport = 3;

// Puts a stand-in spooler first on PATH (or none at all) for the length of a test.
class PrinterTest : public ::testing::Test {
 protected:
  // The old value is copied into a string before `setenv` replaces it, since the pointer from
  // `getenv` need not outlive that change.
  PrinterTest() : formerPath_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    ::setenv("PATH", bin_.path().c_str(), 1);
  }
  ~PrinterTest() override { ::setenv("PATH", formerPath_.c_str(), 1); }

  // A stand-in `lp` that records its argument count and every byte it is sent.
  void recordingSpooler(int exitStatus = 0) {
    spooler("echo $# > '" + out_.at("arguments") + "'\n/bin/cat > '" + out_.at("received") +
            "'\nexit " + std::to_string(exitStatus) + "\n");
  }
  void spooler(const std::string& body) const {
    bin_.write("lp", "#!/bin/sh\n" + body);
    ::chmod(bin_.at("lp").c_str(), 0755);
  }
  std::string received() const { return out_.read("received"); }

  // What the spooler has been sent so far, once it holds `size` bytes (or after ten seconds).
  std::string receivedOnce(std::size_t size) const {
    for (int tries = 0; tries < 1000 && received().size() < size; ++tries)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return received();
  }

  // With WNOHANG, `waitpid` gives 0 for a child still running and a process id for one ended but
  // not reaped; only -1 with ECHILD means none is left.
  static bool noChildLeft() { return ::waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD; }

  TempFolder bin_;
  TempFolder out_;
  Files files;

 private:
  std::string formerPath_;
};

TEST_F(PrinterTest, ThePrinterNamesReachTheSpoolerWithEveryByteAndNoArgument) {
  for (const char* typed : {"LPT1", "lpt2", "Lpt3.Doc", "C:\\REPORTS\\lpt1.txt", "PRN"}) {
    recordingSpooler();
    files.openForWriting(typed, kReport);
    files.writer(kReport).writeLine("Files dated other than 1990 through 1993:");
    files.writer(kReport).write(std::string("\x00\x1a\xcd", 3));
    files.writer(kReport).writeLine("");
    files.closeAll();
    // The length is given because the text holds a NUL: 41 characters, CR LF, three raw bytes and
    // CR LF make 48.
    EXPECT_EQ(received(),
              std::string("Files dated other than 1990 through 1993:\r\n\x00\x1a\xcd\r\n", 48))
        << typed;
    EXPECT_EQ(out_.read("arguments"), "0\n") << typed;
    EXPECT_TRUE(noChildLeft()) << typed;
  }
}

TEST_F(PrinterTest, BytesGoOutAsTheyAreWrittenNotAtTheClose) {
  recordingSpooler();
  files.openForWriting("LPT1", kReport);
  files.writer(kReport).writeLine("first line");
  EXPECT_EQ(receivedOnce(12), "first line\r\n");
  files.closeAll();
  EXPECT_TRUE(noChildLeft());
}

TEST_F(PrinterTest, NoSpoolerOnTheHostFailsTheFirstWriteWith24) {
  files.openForWriting("LPT1", kReport);  // the open itself succeeds
  EXPECT_TRUE(isOpen(files, kReport));
  EXPECT_EQ(failureCodeOf([&] { files.writer(kReport).writeLine("x"); }), 24);
  EXPECT_EQ(failureCodeOf([&] { files.closeAll(); }), 0);
}

TEST_F(PrinterTest, ASpoolerEndingInFailureFailsTheCloseWith25) {
  recordingSpooler(3);
  files.openForWriting("LPT1", kReport);
  files.writer(kReport).writeLine("report");
  EXPECT_EQ(failureCodeOf([&] { files.closeAll(); }), 25);
  EXPECT_EQ(received(), "report\r\n");
  EXPECT_TRUE(noChildLeft());
}

TEST_F(PrinterTest, ASpoolerThatStopsReadingIsAWriteFault) {
  spooler("exit 0\n");
  files.openForWriting("LPT1", kReport);
  const std::string block(1 << 16, 'x');
  int code = 0;
  // Early writes may succeed while the script is still ending, so blocks of 65536 bytes are
  // repeated until one fails, 10000 at most.
  for (int round = 0; round < 10000 && code == 0; ++round)
    code = failureCodeOf([&] { files.writer(kReport).write(block); });
  EXPECT_EQ(code, 25);
  files.closeAllQuietly();
  EXPECT_TRUE(noChildLeft());
}

TEST_F(PrinterTest, ClosingQuietlyReapsTheSpoolerWhateverItsStatus) {
  recordingSpooler(1);
  {
    // The inner scope makes the destructor do the closing, before the checks below.
    Files local;
    local.openForWriting("PRN", kReport);
    local.writer(kReport).writeLine("partial");
  }
  EXPECT_EQ(received(), "partial\r\n");
  EXPECT_TRUE(noChildLeft());
}

}  // namespace
}  // namespace morvantic
