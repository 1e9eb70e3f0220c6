/*
 * Gathers the first bytes, the last bytes and the length of an input, so that memory use does not
 * grow with the report. readReportEnds reads a regular file longer than the tail at fixed offsets
 * and other input from front to back; both ways cut the data at a Ctrl-Z they meet. Where a middle
 * was left unread, its result can go to readEndsBeforeCtrlZ with the same descriptor, which
 * searches that middle and reads a new tail.
 */
#include "chart/report_input.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

namespace morvantic::chart {

namespace {

// Reads up to `count` bytes at `offset` into the end of `out`; false with errno on failure.
bool readAt(int descriptor, std::uint64_t offset, std::size_t count, std::string& out) {
  const std::size_t base = out.size();
  out.resize(base + count);
  std::size_t got = 0;
  while (got < count) {
    // pread neither uses nor moves the descriptor's position, so the file can be read again later.
    // An early end of file is no failure: `out` is just shorter.
    const ssize_t n =
        ::pread(descriptor, out.data() + base + got, count - got, static_cast<off_t>(offset + got));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  out.resize(base + got);
  return true;
}

constexpr char kCtrlZ = 26;

// Whether the text read so far still agrees with the opening line.
bool stillOpening(std::string_view head, std::string_view opening) {
  // An empty head agrees with any opening, so the stream loop makes its first read.
  const std::size_t common = std::min(head.size(), opening.size());
  return head.substr(0, common) == opening.substr(0, common);
}

void readRegularFile(int descriptor, std::uint64_t size, ReportEnds& ends) {
  if (!readAt(descriptor, 0, ReportEnds::kHeadBytes, ends.head) ||
      !readAt(descriptor, size - ReportEnds::kTailBytes, ReportEnds::kTailBytes, ends.tail)) {
    ends.error = errno;
    return;
  }
  ends.size = size;
  const std::size_t headEnd = ends.head.find(kCtrlZ);
  const std::size_t tailEnd = ends.tail.find(kCtrlZ);
  // The head is shorter than the tail, so data that ends in it is whole in it.
  static_assert(ReportEnds::kHeadBytes <= ReportEnds::kTailBytes);
  if (headEnd != std::string::npos) {
    ends.head.resize(headEnd);
    // A tail as long as the size tells readReport that it holds the whole text.
    ends.tail = ends.head;
    ends.size = headEnd;
  } else if (tailEnd != std::string::npos) {
    ends.size = size - ReportEnds::kTailBytes + tailEnd;
    ends.tail.resize(tailEnd);
  } else {
    ends.middleUnread = size > ReportEnds::kHeadBytes + ReportEnds::kTailBytes;
  }
}

// Reads the input through once, keeping its start and its last bytes.
void readStream(int descriptor, std::string_view opening, ReportEnds& ends) {
  std::vector<char> block(ReportEnds::kTailBytes);
  const std::string again = "\r\n" + std::string(opening);
  bool ended = false;
  while (!ended && stillOpening(ends.head, opening)) {
    const ssize_t n = ::read(descriptor, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ends.error = errno;
      return;
    }
    if (n == 0) break;
    std::string_view got(block.data(), static_cast<std::size_t>(n));
    const std::size_t ctrlZ = got.find(kCtrlZ);
    if (ctrlZ != std::string_view::npos) got = got.substr(0, ctrlZ), ended = true;
    // Taken before the append: stepping back by the length of `again` finds an opening line split
    // between two blocks without searching the whole tail again.
    const std::size_t searched =
        ends.tail.size() > again.size() ? ends.tail.size() - again.size() : 0;
    if (ends.head.size() < ReportEnds::kHeadBytes)
      ends.head.append(got.substr(0, ReportEnds::kHeadBytes - ends.head.size()));
    ends.tail.append(got);
    ends.openingAgain = ends.openingAgain || ends.tail.find(again, searched) != std::string::npos;
    // The tail may reach twice its limit before it is cut, so small reads from a pipe do not shift
    // 64 KiB each time.
    if (ends.tail.size() > 2 * ReportEnds::kTailBytes)
      ends.tail.erase(0, ends.tail.size() - ReportEnds::kTailBytes);
    ends.size += got.size();
  }
  if (ends.tail.size() > ReportEnds::kTailBytes)
    ends.tail.erase(0, ends.tail.size() - ReportEnds::kTailBytes);
}

// The offset of the first Ctrl-Z in [from, to); nothing when there is none or reading failed.
std::optional<std::uint64_t> firstCtrlZ(int descriptor, std::uint64_t from, std::uint64_t to) {
  std::string block;
  for (std::uint64_t at = from; at < to; at += block.size()) {
    block.clear();
    const auto count = static_cast<std::size_t>(std::min<std::uint64_t>(to - at, 1 << 16));
    // An empty block means the file has become shorter; without this check `at` would stop
    // advancing.
    if (!readAt(descriptor, at, count, block) || block.empty()) return std::nullopt;
    const std::size_t found = block.find(kCtrlZ);
    if (found != std::string::npos) return at + found;
  }
  return std::nullopt;
}

}  // namespace

std::optional<ReportEnds> readEndsBeforeCtrlZ(int descriptor, const ReportEnds& ends) {
  // Needs ends with middleUnread set: their size is over 69632, so the subtraction cannot wrap,
  // and the head and tail held no Ctrl-Z.
  const std::optional<std::uint64_t> end =
      firstCtrlZ(descriptor, ReportEnds::kHeadBytes, ends.size - ReportEnds::kTailBytes);
  if (!end) return std::nullopt;
  ReportEnds shorter;
  shorter.head = ends.head;
  shorter.size = *end;
  // A Ctrl-Z at 200000 starts the tail at 134464; one at 5000 starts it at 0, and the tail is the
  // whole text.
  const std::uint64_t tailStart = *end > ReportEnds::kTailBytes ? *end - ReportEnds::kTailBytes : 0;
  if (!readAt(descriptor, tailStart, static_cast<std::size_t>(*end - tailStart), shorter.tail))
    return std::nullopt;
  return shorter;
}

ReportEnds readReportEnds(int descriptor, std::string_view opening) {
  ReportEnds ends;
  struct stat status = {};
  // The size test also keeps the tail's offset in readRegularFile from wrapping below zero.
  if (::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<std::uint64_t>(status.st_size) > ReportEnds::kTailBytes) {
    readRegularFile(descriptor, static_cast<std::uint64_t>(status.st_size), ends);
  } else {
    readStream(descriptor, opening, ends);
  }
  return ends;
}

}  // namespace morvantic::chart
