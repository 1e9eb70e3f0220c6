#include "platform/core/waits.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <utility>

#include "platform/files/line_reader.h"
#include "platform/files/output_file.h"
#include "platform/host/signals.h"
#include "support/child_process.h"
#include "support/temp_folder.h"

namespace morvantic {
namespace {

// Each wait blocks for good unless a signal ends it: a fifo or a pipe that no other end ever
// serves, a spooler that never ends.
struct Wait {
  const char* name;
  std::function<void(const std::string& fifo, const BeforeWait& beforeWait)> run;
};

void readAPipeNobodyWrites(const std::string&, const BeforeWait& beforeWait) {
  int ends[2];
  if (::pipe(ends) != 0) return;
  LineReader reader(ends[0], LineReader::kBlockSize, beforeWait);
  reader.readLine();
}

void writeAFullPipe(const std::string&, const BeforeWait& beforeWait) {
  int ends[2];
  if (::pipe(ends) != 0) return;
  OutputFile pipe(ends[1], beforeWait);
  pipe.write(std::string(1 << 20, 'x'));
  pipe.close();
}

void openAFifoNobodyReads(const std::string& fifo, const BeforeWait& beforeWait) {
  callUnpolled(beforeWait, [&] { return ::open(fifo.c_str(), O_WRONLY | O_CLOEXEC); });
  checkInterrupt();
}

void waitForAChildThatNeverEnds(const std::string&, const BeforeWait& beforeWait) {
  struct Child {
    pid_t pid = ::fork();
    ~Child() { ::kill(pid, SIGKILL); }
  } child;
  if (child.pid == 0) {
    for (;;) ::pause();
  }
  callUnpolled(beforeWait, [&child] { return ::waitpid(child.pid, nullptr, 0); });
  checkInterrupt();
}

const Wait kWaits[] = {
    {"the read of a pipe", readAPipeNobodyWrites},
    {"the write to a full pipe", writeAFullPipe},
    {"the open of a fifo", openAFifoNobodyReads},
    {"the wait for a child", waitForAChildThatNeverEnds},
};

// The signal that ends a wait, as the child saw it: "2" for SIGINT, "none" when the wait
// ended without one. SIGALRM (14) ends a wait that the other signal did not end.
std::string signalEndingInChild(const Wait& wait, const std::string& fifo, BeforeWait hook) {
  const std::optional<std::string> result = resultInChild(
      [] {
        installSignalHandlers();
        ::alarm(10);
        return true;
      },
      [&]() -> std::string {
        try {
          wait.run(fifo, hook);
        } catch (const Interrupted& interrupted) {
          return std::to_string(interrupted.signal);
        }
        return "none";
      });
  return result.value_or("no child");
}

// A signal that lands after the interrupt flag was last looked at, just before the call that
// waits: here the hook itself raises it, and it is not one that ends the run (a resize, or the
// note that a key came from the terminal). The wait must end at once all the same, so that
// the hook runs again and acts on it; here the second run raises SIGINT, as the real hook does
// for kitty's Ctrl-C key. A wait that missed the first signal would sit until the alarm.
TEST(Waits, ASignalJustBeforeTheWaitEndsItAndTheHookRunsAgain) {
  TempFolder folder;
  const std::string fifo = folder.at("FIFO");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const Wait& wait : kWaits) {
    for (const int first : {SIGWINCH, SIGURG}) {
      int runs = 0;
      const BeforeWait hook = [&runs, first] { ::raise(++runs == 1 ? first : SIGINT); };
      EXPECT_EQ(signalEndingInChild(wait, fifo, hook), "2")
          << wait.name << ", with signal " << first << " before it";
    }
  }
}

// A signal that ends the run and comes while the call waits ends the wait.
TEST(Waits, ASignalDuringTheWaitEndsIt) {
  TempFolder folder;
  const std::string fifo = folder.at("FIFO");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const Wait& wait : kWaits) {
    // The hook sends the signal from a child of its own a little later, when the call is
    // most likely already waiting; either way the wait must end.
    bool sent = false;
    const BeforeWait hook = [&sent] {
      if (!std::exchange(sent, true) && ::fork() == 0) {
        ::usleep(20'000);
        ::kill(::getppid(), SIGTERM);
        ::_exit(0);
      }
    };
    EXPECT_EQ(signalEndingInChild(wait, fifo, hook), "15") << wait.name;
  }
}

}  // namespace
}  // namespace morvantic
