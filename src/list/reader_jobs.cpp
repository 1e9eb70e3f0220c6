#include "list/reader_jobs.h"

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace morvantic::list {

namespace {

// A job's message is far below this; a length above it shows a stream out of step.
constexpr std::uint32_t kLongestJob = std::uint32_t{64} << 20;

// Numbers go in the machine's own order: both ends are the same program.
template <typename Number>
void appendNumber(std::string& out, Number number) {
  char bytes[sizeof number];
  std::memcpy(bytes, &number, sizeof number);
  out.append(bytes, sizeof number);
}

void appendText(std::string& out, std::string_view text) {
  appendNumber(out, static_cast<std::uint32_t>(text.size()));
  out.append(text);
}

template <typename Number>
bool takeNumber(std::string_view& rest, Number& number) {
  if (rest.size() < sizeof number) return false;
  std::memcpy(&number, rest.data(), sizeof number);
  rest.remove_prefix(sizeof number);
  return true;
}

bool takeText(std::string_view& rest, std::string& text) {
  std::uint32_t size = 0;
  if (!takeNumber(rest, size) || rest.size() < size) return false;
  text.assign(rest.substr(0, size));
  rest.remove_prefix(size);
  return true;
}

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

bool decoded(std::string_view rest, ReaderJob& job) {
  std::uint8_t openFound = 0;
  std::int32_t mostNested = 0;
  std::uint64_t mostHeld = 0;
  ArchiveSettings& settings = job.settings;
  if (!takeText(rest, job.hostPath) || !takeText(rest, job.form) || !takeNumber(rest, openFound) ||
      !takeNumber(rest, mostNested) || !takeNumber(rest, mostHeld) ||
      !takeNumber(rest, settings.leastBudget) || !takeNumber(rest, settings.budgetPerByte) ||
      !takeNumber(rest, job.recordsToSkip))
    return false;
  settings.openFound = openFound != 0;
  settings.mostNested = mostNested;
  settings.mostHeldInMemory = static_cast<std::size_t>(mostHeld);
  return rest.empty();
}

// Receives into the bytes until they are full; the first piece may bring a descriptor, which
// is put in `descriptor` (one that comes later, or more than one, breaks the stream). Gives the
// bytes received, which fall short only at the end of the stream, or -1.
ssize_t receiveFull(int socket, char* bytes, std::size_t size, int& descriptor) {
  std::size_t got = 0;
  while (got < size) {
    struct iovec piece = {bytes + got, size - got};
    alignas(struct cmsghdr) char control[CMSG_SPACE(sizeof(int))];
    struct msghdr message = {};
    message.msg_iov = &piece;
    message.msg_iovlen = 1;
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    const ssize_t n = ::recvmsg(socket, &message, MSG_CMSG_CLOEXEC);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return -1;
    for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
      if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
      const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
      for (std::size_t i = 0; i < count; ++i) {
        int received = -1;
        std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
        if (descriptor < 0 && got == 0 && i == 0) {
          descriptor = received;
        } else {
          ::close(received);
          return -1;
        }
      }
    }
    if ((message.msg_flags & MSG_CTRUNC) != 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<ssize_t>(got);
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
  char head[sizeof(std::uint32_t)];
  const ssize_t got = receiveFull(socket, head, sizeof head, descriptor);
  std::uint32_t size = 0;
  std::memcpy(&size, head, sizeof size);
  JobReceipt receipt = JobReceipt::broken;
  if (got == 0 && descriptor < 0) {
    receipt = JobReceipt::noMore;
  } else if (got == static_cast<ssize_t>(sizeof head) && descriptor >= 0 && size <= kLongestJob) {
    std::string body(size, '\0');
    int more = -1;
    if (receiveFull(socket, body.data(), size, more) == static_cast<ssize_t>(size) && more < 0 &&
        decoded(body, job))
      receipt = JobReceipt::job;
    if (more >= 0) ::close(more);
  }
  if (receipt != JobReceipt::job && descriptor >= 0) {
    ::close(descriptor);
    descriptor = -1;
  }
  return receipt;
}

}  // namespace morvantic::list
