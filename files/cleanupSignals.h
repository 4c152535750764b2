// The signals that end a run before it is done: each removes the run's
// scratch files, then ends the process the way the signal would have, so
// the parent (a shell loop, make) sees the death by that signal.
#ifndef FENDRO_FILES_CLEANUPSIGNALS_H_
#define FENDRO_FILES_CLEANUPSIGNALS_H_

#include <signal.h>

/// Every signal whose default action ends the process and that can come
/// from outside the run (a terminal, kill, a closed pipe, a CPU-time limit),
/// except SIGXFSZ, which is ignored: a write beyond the file-size limit
/// fails as a write. A signal ignored when the run starts stays ignored, as
/// under nohup, and one the host program already handles stays its own.
/// Called at the start of a run.
void installInterruptCleanup();

/// Holds the cleanup signals back for the life of the object: one that
/// arrives meanwhile waits until the object goes, or until discardPending.
class cleanupSignalsBlocked {
 public:
  cleanupSignalsBlocked();
  ~cleanupSignalsBlocked();
  cleanupSignalsBlocked(const cleanupSignalsBlocked&) = delete;
  cleanupSignalsBlocked& operator=(const cleanupSignalsBlocked&) = delete;

  /// Drops the cleanup signals that arrived while held back: the step they
  /// would have interrupted is complete, and the run ends as a success.
  void discardPending();

 private:
  sigset_t previous_;
};

#endif  // FENDRO_FILES_CLEANUPSIGNALS_H_
