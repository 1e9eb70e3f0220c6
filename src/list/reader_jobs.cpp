#include "list/reader_jobs.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "list/wire_fields.h"

namespace morvantic::list {

namespace {

// A job's message is far below this; a length above it shows a stream out of step.
constexpr std::uint32_t kLongestJob = std::uint32_t{64} << 20;
// What the reader receives at once: room for several jobs of paths but very long ones.
constexpr std::size_t kPiece = 4096;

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
  appendNumber(body, static_cast<std::uint8_t>(job.holdRecords));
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
  std::uint8_t holdRecords = 0;
  ArchiveSettings& settings = job.settings;
  if (!fields.text(hostPath) || !fields.text(form) || !fields.number(openFound) ||
      !fields.number(mostNested) || !fields.number(mostHeld) ||
      !fields.number(settings.leastBudget) || !fields.number(settings.budgetPerByte) ||
      !fields.number(job.recordsToSkip) || !fields.number(holdRecords))
    return false;
  job.hostPath.assign(hostPath);
  job.form.assign(form);
  settings.openFound = openFound != 0;
  settings.mostNested = mostNested;
  settings.mostHeldInMemory = static_cast<std::size_t>(mostHeld);
  job.holdRecords = holdRecords != 0;
  return fields.rest().empty();
}

}  // namespace

bool sendJobs(int socket, const std::vector<JobToSend>& jobs) {
  if (jobs.empty() || jobs.size() > kMostJobsAtOnce) {
    errno = EINVAL;
    return false;
  }
  std::string message;
  for (const JobToSend& job : jobs) message += encoded(*job.job);
  struct iovec piece = {message.data(), message.size()};
  alignas(struct cmsghdr) char control[CMSG_SPACE(kMostJobsAtOnce * sizeof(int))] = {};
  struct msghdr header = {};
  header.msg_iov = &piece;
  header.msg_iovlen = 1;
  header.msg_control = control;
  header.msg_controllen = CMSG_SPACE(jobs.size() * sizeof(int));
  struct cmsghdr* rights = CMSG_FIRSTHDR(&header);
  rights->cmsg_level = SOL_SOCKET;
  rights->cmsg_type = SCM_RIGHTS;
  rights->cmsg_len = CMSG_LEN(jobs.size() * sizeof(int));
  // Gathered first and copied whole: GCC 14 takes a copy into the header's data for each
  // descriptor, in a loop, for one that may run past its end.
  int descriptors[kMostJobsAtOnce] = {};
  for (std::size_t i = 0; i < jobs.size(); ++i) descriptors[i] = jobs[i].descriptor;
  std::memcpy(CMSG_DATA(rights), descriptors, sizeof descriptors);
  ssize_t sent = 0;
  do {
    sent = ::sendmsg(socket, &header, MSG_NOSIGNAL);
  } while (sent < 0 && errno == EINTR);
  if (sent < 0) return false;
  // A long message may go in pieces; the descriptors went with the first.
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

// Receives once into the bytes after those held, with the descriptors that come along.
JobInbox::Receipt JobInbox::receive(bool wait) {
  const std::size_t held = bytes_.size();
  bytes_.resize(held + kPiece);
  struct iovec piece = {bytes_.data() + held, kPiece};
  alignas(struct cmsghdr) char control[CMSG_SPACE(kMostJobsAtOnce * sizeof(int))];
  struct msghdr message = {};
  message.msg_iov = &piece;
  message.msg_iovlen = 1;
  message.msg_control = control;
  message.msg_controllen = sizeof control;
  ssize_t n = 0;
  do {
    n = ::recvmsg(socket_, &message, MSG_CMSG_CLOEXEC | (wait ? 0 : MSG_DONTWAIT));
  } while (n < 0 && errno == EINTR);
  bytes_.resize(held + static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
  if (n < 0) return errno == EAGAIN || errno == EWOULDBLOCK ? Receipt::none : Receipt::broken;
  bool broken = (message.msg_flags & MSG_CTRUNC) != 0;
  for (struct cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS) continue;
    const std::size_t count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int received = -1;
      std::memcpy(&received, CMSG_DATA(c) + i * sizeof(int), sizeof(int));
      descriptors_.push_back(received);
    }
  }
  if (broken) return Receipt::broken;
  return n == 0 ? Receipt::ended : Receipt::some;
}

JobReceipt JobInbox::next(ReaderJob& job, int& descriptor, bool wait) {
  descriptor = -1;
  for (;;) {
    std::uint32_t size = 0;
    if (bytes_.size() >= sizeof size) {
      std::memcpy(&size, bytes_.data(), sizeof size);
      if (size > kLongestJob) return JobReceipt::broken;
      if (bytes_.size() >= sizeof size + size) {
        // Its descriptor came with the first bytes of its message, before its end.
        if (descriptors_.empty()) return JobReceipt::broken;
        const int file = descriptors_.front();
        descriptors_.pop_front();
        const bool whole = decoded(std::string_view(bytes_).substr(sizeof size, size), job);
        bytes_.erase(0, sizeof size + size);
        if (!whole) {
          ::close(file);
          return JobReceipt::broken;
        }
        descriptor = file;
        return JobReceipt::job;
      }
    }
    // The rest of a job that has begun to come is on its way.
    switch (receive(wait || !bytes_.empty())) {
      case Receipt::some:
        break;
      case Receipt::none:
        return JobReceipt::notYet;
      case Receipt::ended:
        return bytes_.empty() && descriptors_.empty() ? JobReceipt::noMore : JobReceipt::broken;
      case Receipt::broken:
        return JobReceipt::broken;
    }
  }
}

}  // namespace morvantic::list
