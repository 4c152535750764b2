// Runs a program in a child process and collects what it wrote.
#ifndef FENDRO_TESTS_SUPPORT_RUNPROCESS_H_
#define FENDRO_TESTS_SUPPORT_RUNPROCESS_H_

#include <sys/resource.h>
#include <sys/types.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct processResult {
  std::string out;  ///< standard output
  std::string err;  ///< standard error
  int status = -1;  ///< exit status, or 128 + signal number when killed
  int signal = 0;   ///< the signal that ended the child; 0 when it exited
};

struct processOptions {
  std::string directory;                 ///< working directory ("" keeps the current one)
  std::string input;                     ///< bytes given on standard input
  std::vector<std::string> environment;  ///< extra VAR=value entries
  int timeoutSeconds = 60;               ///< the child is killed after this
  std::vector<int> closedDescriptors;    ///< closed in the child before it starts (0, 1, 2)
  bool errorIntoOutput = false;          ///< standard error joins standard output (2>&1)
  /// Standard output is a pipe nobody reads: a write to it raises SIGPIPE.
  bool outputReaderGone = false;
  /// Signals ignored when the child starts (as under nohup); every other
  /// signal starts with its default action.
  std::vector<int> ignoredSignals;
  /// Limits set in the child before it starts (RLIMIT_AS, RLIMIT_FSIZE ...).
  std::vector<std::pair<int, rlim_t>> limits;
  /// Called about every 10 ms while the child runs, until it returns true:
  /// the way to act on a running child (send it a signal).
  std::function<bool(pid_t)> whileRunning;
};

/// Runs argv[0] (searched on PATH when it holds no "/") with argv, with no
/// descriptor open but 0, 1 and 2; when
/// FENDRO_LAUNCHER_WRAPPER is set, its words run first (valgrind ...).
processResult runProcess(const std::vector<std::string>& argv, const processOptions& options = {});

#endif  // FENDRO_TESTS_SUPPORT_RUNPROCESS_H_
