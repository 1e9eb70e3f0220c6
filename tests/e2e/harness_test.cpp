#include <gtest/gtest.h>

#include "e2e/screen_checks.h"
#include "e2e/tmux_session.h"

namespace morvantic::e2e {
namespace {

// A session leaves nothing running: not the program, not the shell that stands in for a
// person's, whether the program ended by itself or was still running when the terminal went.
TEST(EndToEndHarness, EndsEveryProcessOfASession) {
  for (const bool programEnded : {true, false}) {
    SCOPED_TRACE(programEnded ? "program ended" : "program still running");
    int shell = 0;
    {
      TmuxSession session;
      ASSERT_TRUE(session.waitFor(showsForm)) << session.capture().dump();
      shell = session.shellPid();
      ASSERT_GT(shell, 0);
      if (programEnded) {
        session.sendKeys({"F10"});
        ASSERT_EQ(session.waitForExit(), 0);
      }
    }
    EXPECT_FALSE(processRunning(shell));
    EXPECT_TRUE(processesOfSession(shell).empty());
  }
}

}  // namespace
}  // namespace morvantic::e2e
