// The signals that end a run before it is done, and what they do first.
#include "files/cleanupSignals.h"

#include <string.h>
#include <time.h>
#include <unistd.h>

#include "files/scratchFile.h"

namespace {

// GNU sort's set, and SIGTRAP and SIGABRT, which end a process as well.
constexpr int kCleanupSignals[] = {SIGALRM, SIGHUP,    SIGINT,  SIGPIPE, SIGQUIT, SIGTERM, SIGIO,
                                   SIGPROF, SIGVTALRM, SIGXCPU, SIGUSR1, SIGUSR2, SIGTRAP, SIGABRT};

sigset_t cleanupSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kCleanupSignals) {
    sigaddset(&set, signal);
  }
  return set;
}

extern "C" void removeScratchFilesAndDie(int signal) {
  removeEveryScratchFile();
  // The default action, with the signal let through again (the handler
  // runs with it blocked), ends the process as the signal would have.
  struct sigaction fallback;
  memset(&fallback, 0, sizeof fallback);
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal, &fallback, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  _exit(128 + signal);
}

}  // namespace

void installInterruptCleanup() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = removeScratchFilesAndDie;
  action.sa_mask = cleanupSet();
  for (int signal : kCleanupSignals) {
    // Only a signal left to its default action is taken over: one ignored
    // stays ignored (nohup), and one the host program handles itself (a
    // program linking the library, a fuzzer's timeout alarm) stays its own.
    struct sigaction before;
    if (sigaction(signal, nullptr, &before) != 0 || (before.sa_flags & SA_SIGINFO) != 0 ||
        before.sa_handler != SIG_DFL) {
      continue;
    }
    sigaction(signal, &action, nullptr);
  }
  ::signal(SIGXFSZ, SIG_IGN);
}

cleanupSignalsBlocked::cleanupSignalsBlocked() {
  sigset_t set = cleanupSet();
  sigprocmask(SIG_BLOCK, &set, &previous_);
}

cleanupSignalsBlocked::~cleanupSignalsBlocked() {
  sigprocmask(SIG_SETMASK, &previous_, nullptr);
}

void cleanupSignalsBlocked::discardPending() {
  sigset_t set = cleanupSet();
  const timespec now{0, 0};
  while (sigtimedwait(&set, nullptr, &now) > 0) {
  }
}
