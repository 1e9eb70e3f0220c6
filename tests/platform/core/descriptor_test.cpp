/*
 * Passes real descriptors through Descriptor by move, assignment, release and close, and asks the
 * host whether their numbers are still open. The tests keep the bare numbers, since an owner that
 * has let go no longer gives them. The system reuses free numbers, so nothing else may open a
 * descriptor between a close and its check.
 */
#include "platform/core/descriptor.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace morvantic {
namespace {

// F_GETFD only reads the descriptor's flags, so asking changes nothing; it fails for a number that
// is not open.
bool isOpenOnTheHost(int descriptor) {
  return ::fcntl(descriptor, F_GETFD) != -1;
}

TEST(Descriptor, ClosesWhatItOwnsOnceWhereverItGoes) {
  int raw = -1;
  {
    Descriptor first(::open("/dev/null", O_RDONLY | O_CLOEXEC));
    raw = first.get();
    ASSERT_TRUE(first.isOpen());
    Descriptor second(std::move(first));
    EXPECT_FALSE(first.isOpen());  // NOLINT(bugprone-use-after-move): moved from on purpose
    EXPECT_EQ(second.get(), raw);
    Descriptor third;
    third = std::move(second);
    EXPECT_EQ(third.get(), raw);
    EXPECT_TRUE(isOpenOnTheHost(raw));
  }
  // All three owners are gone by now, but only the last one still held the descriptor.
  EXPECT_FALSE(isOpenOnTheHost(raw));
}

TEST(Descriptor, AssignedOverClosesTheOldOneAndReleasedClosesNone) {
  Descriptor held(::open("/dev/null", O_RDONLY | O_CLOEXEC));
  const int old = held.get();
  held = Descriptor(::open("/dev/zero", O_RDONLY | O_CLOEXEC));
  EXPECT_NE(held.get(), old);  // opened while the old one was still held
  EXPECT_FALSE(isOpenOnTheHost(old));
  const int released = held.release();
  EXPECT_FALSE(held.isOpen());
  EXPECT_TRUE(isOpenOnTheHost(released));
  ::close(released);
}

TEST(Descriptor, AFailedOpenIsNoneAndACloseGivesTheHostsError) {
  Descriptor failed(::open("/nonexistent/file", O_RDONLY | O_CLOEXEC));
  EXPECT_FALSE(failed.isOpen());
  EXPECT_EQ(failed.get(), -1);
  // Closing an owner that holds nothing counts as success.
  EXPECT_EQ(failed.close(), 0);
  int ends[2];
  ASSERT_EQ(::pipe(ends), 0);
  ::close(ends[1]);
  Descriptor taken(ends[0]);
  EXPECT_EQ(taken.close(), 0);
  EXPECT_FALSE(taken.isOpen());
  EXPECT_FALSE(isOpenOnTheHost(ends[0]));
  Descriptor stale(ends[0]);  // already closed behind the owner's back
  EXPECT_EQ(stale.close(), EBADF);
}

}  // namespace
}  // namespace morvantic
