// Runs a program in a child process and collects what it wrote.
#include "tests/support/runProcess.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>

namespace {

// Starts a child with pipes on its standard streams, feeds it the input and collects its output in
// one poll loop, then reads its status. The code between fork and execvp runs in the child alone,
// and its order counts: the pipes are put in place before the other descriptors are closed, and
// the environment is set before the wrapper is looked up. The loop goes by descriptors that
// closeQuietly turns to -1, and normally ends when both outputs are closed.
void closeQuietly(int& fd) {
  if (fd >= 0) {
    close(fd);
  }
  fd = -1;
}

}  // namespace

processResult runProcess(const std::vector<std::string>& argv, const processOptions& options) {
  processResult result;
  int in[2], out[2], err[2];
  if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) {
    result.err = "pipe failed";
    return result;
  }
  pid_t child = fork();
  if (child == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(options.errorIntoOutput ? out[1] : err[1], 2);
    // The child gets its three streams and nothing the test process holds
    // open, so that a descriptor limit counts the same under any runner.
    close_range(3, ~0U, 0);
    for (const auto& [resource, value] : options.limits) {
      rlimit limit{value, value};
      setrlimit(resource, &limit);
    }
    for (int fd : options.closedDescriptors) {
      close(fd);
    }
    // Ignored signals stay ignored across exec, so all are reset before the chosen ones are
    // ignored.
    for (int number = 1; number < NSIG; ++number) {
      signal(number, SIG_DFL);
    }
    for (int number : options.ignoredSignals) {
      signal(number, SIG_IGN);
    }
    if (!options.directory.empty() && chdir(options.directory.c_str()) != 0) {
      _exit(126);
    }
    for (const std::string& entry : options.environment) {
      // putenv keeps the pointer it is given, so it gets a copy of its own.
      putenv(strdup(entry.c_str()));
    }
    // A checker such as valgrind may run every child: its words come first.
    std::vector<std::string> words;
    if (const char* wrapper = getenv("FENDRO_LAUNCHER_WRAPPER")) {
      std::string word;
      // The closing NUL ends a word just as a space does, so "valgrind  -q" gives valgrind and -q;
      // quotes have no special meaning.
      for (const char* c = wrapper;; ++c) {
        if (*c == ' ' || *c == '\0') {
          if (!word.empty())
            words.push_back(word);
          word.clear();
          if (*c == '\0')
            break;
        } else {
          word.push_back(*c);
        }
      }
    }
    std::vector<char*> args;
    for (std::string& w : words) {
      args.push_back(w.data());
    }
    for (const std::string& a : argv) {
      args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  // The parent must drop its write ends, or the reads below would never see the end of the output.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  if (options.outputReaderGone) {
    closeQuietly(out[0]);
  }
  // When the child exits without reading its input, write now fails and the pipe is closed,
  // instead of the signal ending the test process.
  signal(SIGPIPE, SIG_IGN);

  size_t written = 0;
  int inFd = in[1], outFd = options.outputReaderGone ? -1 : out[0], errFd = err[0];
  if (options.input.empty()) {
    closeQuietly(inFd);
  }
  const time_t deadline = time(nullptr) + options.timeoutSeconds;
  bool killed = false;
  bool acting = static_cast<bool>(options.whileRunning);
  while (outFd >= 0 || errFd >= 0) {
    pollfd fds[3];
    int n = 0;
    if (inFd >= 0)
      fds[n++] = {inFd, POLLOUT, 0};
    if (outFd >= 0)
      fds[n++] = {outFd, POLLIN, 0};
    if (errFd >= 0)
      fds[n++] = {errFd, POLLIN, 0};
    if (poll(fds, n, acting ? 10 : 1000) < 0) {
      break;
    }
    if (acting && options.whileRunning(child)) {
      acting = false;
    }
    // The kill is sent once; the loop then goes on to collect what the pipes still hold.
    if (time(nullptr) > deadline && !killed) {
      kill(child, SIGKILL);
      killed = true;
    }
    for (int i = 0; i < n; ++i) {
      if (fds[i].revents == 0)
        continue;
      char buffer[65536];
      if (fds[i].fd == inFd) {
        ssize_t w = write(inFd, options.input.data() + written, options.input.size() - written);
        if (w > 0)
          written += static_cast<size_t>(w);
        if (w < 0 || written == options.input.size())
          closeQuietly(inFd);
      } else {
        ssize_t r = read(fds[i].fd, buffer, sizeof buffer);
        if (r <= 0) {
          if (fds[i].fd == outFd)
            closeQuietly(outFd);
          else
            closeQuietly(errFd);
        } else {
          (fds[i].fd == outFd ? result.out : result.err).append(buffer, static_cast<size_t>(r));
        }
      }
    }
  }
  // A child that closed both outputs may still be reading; closing its input lets it reach the end
  // before waitpid waits for it.
  closeQuietly(inFd);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) {
    result.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    // A child ended by SIGKILL, number 9, gives 137.
    result.status = 128 + WTERMSIG(status);
    result.signal = WTERMSIG(status);
  }
  return result;
}
