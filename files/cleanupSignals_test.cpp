#include "files/cleanupSignals.h"

#include <gtest/gtest.h>
#include <signal.h>

namespace {

extern "C" void hostHandler(int) {}

struct sigaction actionOf(int signal) {
  struct sigaction now;
  sigaction(signal, nullptr, &now);
  return now;
}

// A program that links the library (a fuzzer with its timeout alarm, a host
// with its own interrupt handling) keeps the handlers it set; an ignored
// signal stays ignored; a signal left to its default action is taken over.
TEST(installInterruptCleanup, takesOverOnlySignalsLeftToTheirDefault) {
  signal(SIGALRM, hostHandler);
  signal(SIGHUP, SIG_IGN);
  signal(SIGUSR1, SIG_DFL);
  installInterruptCleanup();
  EXPECT_EQ(reinterpret_cast<void*>(hostHandler),
            reinterpret_cast<void*>(actionOf(SIGALRM).sa_handler));
  EXPECT_EQ(SIG_IGN, actionOf(SIGHUP).sa_handler);
  const struct sigaction taken = actionOf(SIGUSR1);
  EXPECT_NE(SIG_DFL, taken.sa_handler);
  EXPECT_NE(SIG_IGN, taken.sa_handler);
  // A second run in the same process keeps the first one's handler.
  installInterruptCleanup();
  EXPECT_EQ(taken.sa_handler, actionOf(SIGUSR1).sa_handler);
}

}  // namespace
