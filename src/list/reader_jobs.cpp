#include "list/reader_jobs.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "list/wire_fields.h"

namespace morvantic::list {

namespace {

// A job's message is far below this; a length above it shows a stream out of step.
constexpr std::uint32_t kLongestJob = std::uint32_t{64} << 20;
// What the reader receives first: room for the job of any path but a very long one.
constexpr std::size_t kFirstPiece = 4096;

std::string encoded(const ReaderJob& job) {
  std::string body;
  appendText(body, job.hostPath);
  appendText(body, job.form);
  const ArchiveSettings& settings = job.settings;
  appendNumber(body, static_cast<std::uint8_t>(settings.openFound));
  appendNumber(body, static_cast<std::int32_t>(settings.mostNested));
  appendNumber(body, static_cast<std::uint64_t>(settings.mostHeldInMemory));
  appendNumber(body, settings.leastBudget);
  appendNumber(body, settings.budgetPerByte);
  appendNumber(body, job.recordsToSkip);
  std::string message;
  appendNumber(message, static_cast<std::uint32_t>(body.size()));
  return message + body;
}

bool decoded(std::string_view bytes, ReaderJob& job) {
  Fields fields(bytes);
  std::string_view hostPath;
  std::string_view form;
  std::uint8_t openFound = 0;
  std::int32_t mostNested = 0;
  std::uint64_t mostHeld = 0;
  ArchiveSettings& settings = job.settings;
  if (!fields.text(hostPath) || !fields.text(form) || !fields.number(openFound) ||
      !fields.number(mostNested) || !fields.number(mostHeld) ||
      !fields.number(settings.leastBudget) || !fields.number(settings.budgetPerByte) ||
      !fields.number(job.recordsToSkip))
    return false;
  job.hostPath.assign(hostPath);
  job.form.assign(form);
  settings.openFound = openFound != 0;
  settings.mostNested = mostNested;
  settings.mostHeldInMemory = static_cast<std::size_t>(mostHeld);
  return fields.rest().empty();
}

// Receives what comes into the bytes from `at` up to `end`, once: gives its size (0 at the end
// of the stream) or -1. A descriptor that comes with it is put in `descriptor` when that holds
// none yet and one is allowed; any other breaks the stream. The kernel ends a receive after
// the piece that brought a descriptor, so that a first receive of a job takes nothing of the
// next; the rest of a long job is received to its end exactly, for the same reason.
ssize_t receivePiece(int socket, std::string& bytes, std::size_t at, std::size_t end,
                     int& descriptor, bool allowed) {
  struct iovec piece = {bytes.data() + at, end - at};
  alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))];
  struct msghdr message = {};
  message.msg_iov = &piece;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n = 0;
  do {
    n = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return -1;
  bool broken = (message.msg_flags & MSG_CTRUNC) != 0;
  for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int received = -1;
      std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
      if (allowed && descriptor < 0 && i == 0) {
        descriptor = received;
      } else {
        ::close(received);
        broken = true;
      }
    }
  }
  return broken ? -1 : n;
}

// Receives into the bytes from `got` on until `size` of them are there; false at the end of the
// stream or on anything but plain bytes.
bool receiveRest(int socket, std::string& bytes, std::size_t& got, std::size_t size) {
  int none = -1;
  if (bytes.size() < size) bytes.resize(size);
  while (got < size) {
    const ssize_t n = receivePiece(socket, bytes, got, size, none, false);
    if (n <= 0) return false;
    got += static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

bool sendJob(int socket, int descriptor, const ReaderJob& job) {
  const std::string message = encoded(job);
  struct iovec piece = {const_cast<char*>(message.data()), message.size()};
  alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  struct msghdr header = {};
  header.msg_iov = &piece;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = sizeof control;
  struct cmsghdr* rights = CMSG_FIRSTHDR(&header);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(sizeof(int));
  std::memcpy(CMSG_DATA(rights), &descriptor, sizeof(int));
  ssize_t sent = 0;
  do {
    sent = ::sendmsg(socket, &header, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) return false;
  // A long message may go in pieces; the descriptor went with the first.
  std::string_view rest(message);
  rest.remove_prefix(static_cast<std::size_t>(sent));
  while (!rest.empty()) {
    const ssize_t n = ::send(socket, rest.data(), rest.size(), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    rest.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

JobReceipt receiveJob(int socket, ReaderJob& job, int& descriptor) {
  descriptor = -1;
  // One receive takes a whole job as a rule.
  std::string bytes(kFirstPiece, '\0');
  const ssize_t first = receivePiece(socket, bytes, 0, bytes.size(), descriptor, true);
  if (first == 0 && descriptor < 0) return JobReceipt::noMore;
  std::size_t got = first > 0 ? static_cast<std::size_t>(first) : 0;
  std::uint32_t size = 0;
  JobReceipt receipt = JobReceipt::broken;
  if (first > 0 && descriptor >= 0 && receiveRest(socket, bytes, got, sizeof size)) {
    std::memcpy(&size, bytes.data(), sizeof size);
    if (size <= kLongestJob && receiveRest(socket, bytes, got, sizeof size + size) &&
        decoded(std::string_view(bytes).substr(sizeof size, size), job))
      receipt = JobReceipt::job;
  }
  if (receipt != JobReceipt::job && descriptor >= 0) {
    ::close(descriptor);
    descriptor = -1;
  }
  return receipt;
}

}  // namespace morvantic::list
