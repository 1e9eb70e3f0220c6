#include <gtest/gtest.h>

#include <csignal>

// The program ignores SIGPIPE in its signal set-up, so that a broken pipe to the spooler is a
// failing write; the tests run the file layer without that set-up and ignore it here alike.
int main(int argc, char** argv) {
  std::signal(SIGPIPE, SIG_IGN);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
