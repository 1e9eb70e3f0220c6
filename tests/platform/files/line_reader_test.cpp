#include "platform/files/line_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/interrupt.h"
#include "support/failure_code.h"
#include "support/temp_folder.h"

namespace morvantic {
namespace {

using namespace std::string_literals;

// Reads every line the way the scan does: the first line before any end test.
std::vector<std::string> linesOf(const std::string& bytes, std::size_t blockSize) {
  TempFolder folder;
  const auto file = folder.write("LISTING.LST", bytes);
  LineReader reader(::open(file.c_str(), O_RDONLY), blockSize);
  std::vector<std::string> lines;
  do lines.emplace_back(reader.readLine());
  while (!reader.atEnd());
  EXPECT_TRUE(reader.atEnd()) << "the end stays the end";
  return lines;
}

using Lines = std::vector<std::string>;

TEST(LineReader, DividesBytesIntoLinesWhateverTheBlockSize) {
  const std::string longLine(10000, 'x');
  const struct {
    const char* what;
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"CR ends a line", "A\rB\r", {"A", "B"}},
      {"a LF right after CR belongs to the line end", "A\r\nB\r\n", {"A", "B"}},
      {"a lone LF stays in the line", "A\nB\r", {"A\nB"}},
      {"only one LF belongs to a line end", "A\r\n\nB", {"A", "\nB"}},
      {"CR CR LF is an empty line", "A\r\r\nB", {"A", "", "B"}},
      {"a last line without CR is a line", "A\r\nB", {"A", "B"}},
      {"a NUL is dropped from its line", "A\0B\r\nC\0\r\n"s, {"AB", "C"}},
      {"a listing of NULs alone is one empty line", "\0\0\0"s, {""}},
      {"a NUL after the last line end adds an empty line", "A\r\n\0"s, {"A", ""}},
      {"a NUL before a CR LF", "A\r\n\0\r\nB"s, {"A", "", "B"}},
      {"Ctrl-Z ends the data",
       "A\r\nB\x1a"
       "C\r\nD\r\n",
       {"A", "B"}},
      {"Ctrl-Z after the last line end", "A\r\n\x1a", {"A"}},
      {"Ctrl-Z where the LF would be", "A\r\x1a\n", {"A"}},
      {"a NUL before a Ctrl-Z is data", "A\r\n\0\x1a"s, {"A", ""}},
      {"one CR", "\r", {""}},
      {"one LF", "\n", {"\n"}},
      {"lines longer than a block", longLine + "\r\n" + longLine, {longLine, longLine}},
      {"a NUL inside a long line",
       longLine + "\0"s + longLine + "\r\nB",
       {longLine + longLine, "B"}},
  };
  for (std::size_t blockSize : {1, 2, 3, 7, 4096, 1 << 20}) {
    for (const auto& c : cases)
      EXPECT_EQ(linesOf(c.bytes, blockSize), c.lines) << c.what << ", block " << blockSize;
  }
}

// The rules of the line division, one byte at a time, to hold the reader's chunked search
// against.
Lines linesByTheRules(const std::string& bytes) {
  Lines lines;
  std::string line;
  bool any = false;  // a byte of the current line has been met (a NUL counts)
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    const char c = bytes[i];
    if (c == '\r') {
      lines.push_back(line);
      line.clear();
      any = false;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    any = true;
    if (c != '\0') line += c;
  }
  if (any) lines.push_back(line);
  return lines;
}

// Lines of every length from 0 to 79, so that line ends fall on every place of the 64-byte
// chunks the reader searches, with the given bytes worked in every few lines.
std::string shortLines(const std::string& lineEnd, const std::string& extra, int every) {
  std::string bytes;
  for (int i = 0; i < 600; ++i) {
    std::string line(static_cast<std::size_t>(i % 80), static_cast<char>('A' + i % 26));
    if (every > 0 && i % every == every - 1) line.insert(line.size() / 2, extra);
    bytes += line + lineEnd;
  }
  return bytes;
}

TEST(LineReader, ShortLinesOnEveryPlaceOfAChunkFollowTheRules) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"CR LF line ends", shortLines("\r\n", "", 0)},
      {"CR line ends", shortLines("\r", "", 0)},
      {"a lone LF every third line", shortLines("\r\n", "\n", 3)},
      {"a NUL every fifth line", shortLines("\r\n", "\0"s, 5)},
      {"CR CR LF every seventh line", shortLines("\r\n", "\r\r\n", 7)},
      {"a Ctrl-Z in line 400", shortLines("\r\n", "\x1a", 401)},
      {"no line end after the last line", shortLines("\r\n", "", 0) + "TAIL"},
  };
  for (std::size_t blockSize : {1, 7, 64, 100, 4096, 1 << 20}) {
    for (const auto& c : cases)
      EXPECT_EQ(linesOf(c.bytes, blockSize), linesByTheRules(c.bytes))
          << c.what << ", block " << blockSize;
  }
}

// A line that holds the watched byte is never said to hold none, wherever the byte stands in
// the line, the line in the block and the block's window; most lines without one are said to
// hold none. A reader told to watch nothing says every line may hold it.
TEST(LineReader, KnowsWhichLinesHoldNoWatchedByte) {
  std::string bytes;
  std::vector<char> held;  // the byte each line holds besides 'x', or none
  for (std::size_t length = 0; length < 140; ++length) {
    for (std::size_t place = 0; place <= length; ++place) {
      std::string line(length, 'x');
      const char byte = ".#"[place % 2];
      if (place < length) line[place] = byte;
      bytes += line + (length % 3 == 0 ? "\r" : "\r\n");
      held.push_back(place < length ? byte : '\0');
    }
  }
  for (const char watched : {'.', '#', '\0'}) {
    for (std::size_t blockSize : {1, 64, 1000, 1 << 20}) {
      TempFolder folder;
      const auto file = folder.write("LISTING.LST", bytes);
      LineReader reader(::open(file.c_str(), O_RDONLY), blockSize);
      if (watched != '\0') reader.watchFor(watched);
      std::size_t line = 0;
      std::size_t saidNone = 0;
      do {
        reader.readLine();
        ASSERT_LT(line, held.size());
        if (held[line] == watched || watched == '\0') {
          EXPECT_TRUE(reader.lineMayHoldWatchedByte())
              << "line " << line << ", block " << blockSize << ", watching '" << watched << "'";
        }
        if (!reader.lineMayHoldWatchedByte()) ++saidNone;
        ++line;
      } while (!reader.atEnd());
      EXPECT_EQ(line, held.size());
      if (blockSize >= 1000 && watched != '\0') {
        EXPECT_GT(saidNone, held.size() / 20) << "block " << blockSize << ", watching " << watched;
      }
    }
  }
}

TEST(LineReader, ACrLfSplitAcrossBlocksIsOneLineEnd) {
  // With blocks of 4 bytes the CR is the last byte of the first block, the LF the first of the
  // next.
  EXPECT_EQ(linesOf("ABC\r\nDEF\r\n", 4), (Lines{"ABC", "DEF"}));
  EXPECT_EQ(linesOf("ABC\r\nDEF\r\n", 5), (Lines{"ABC", "DEF"}));
}

TEST(LineReader, TheFirstReadOfAListingWithoutDataFailsWith62) {
  for (const std::string& bytes : {""s, "\x1a"s,
                                   "\x1a"
                                   "A\r\n"s}) {
    TempFolder folder;
    const auto file = folder.write("LISTING.LST", bytes);
    LineReader reader(::open(file.c_str(), O_RDONLY), 2);
    EXPECT_EQ(failureCodeOf([&] { reader.readLine(); }), 62) << bytes.size();
  }
}

TEST(LineReader, ReadingPastTheEndFailsWith62) {
  TempFolder folder;
  const auto file = folder.write("LISTING.LST", "A\r\n");
  LineReader reader(::open(file.c_str(), O_RDONLY));
  EXPECT_EQ(reader.readLine(), "A");
  EXPECT_TRUE(reader.atEnd());
  EXPECT_EQ(failureCodeOf([&] { reader.readLine(); }), 62);
}

// A block the host cannot give is a failure for memory, as every allocation of the run is.
TEST(LineReader, ABlockTheHostCannotGiveFailsWith7) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer ends the process on an allocation it cannot serve";
#endif
  const int fd = ::open("/dev/null", O_RDONLY);
  EXPECT_EQ(failureCodeOf([&] { LineReader reader(fd, std::size_t{1} << 62); }), 7);
  ::close(fd);  // a reader that was never built has not taken it
}

}  // namespace
}  // namespace morvantic

namespace morvantic {
namespace {

TEST(LineReader, ASignalStopsALineThatRunsOverManyBlocks) {
  TempFolder folder;
  const auto file = folder.write("LISTING.LST", std::string(64 * 1024, '\0') + "\r");
  LineReader reader(::open(file.c_str(), O_RDONLY), 4096);
  pendingSignal = 2;
  int signal = 0;
  try {
    reader.readLine();
  } catch (const Interrupted& interrupted) {
    signal = interrupted.signal;
  }
  pendingSignal = 0;
  EXPECT_EQ(signal, 2);
}

}  // namespace
}  // namespace morvantic
