// fork and execvp with two pipes, read together through poll so that a
// program that fills one pipe while we wait on the other cannot stall.
#include "uilfront/filteredRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "files/wholeWrite.h"

namespace {

/// One of the program's streams: bytes read but not yet a whole line.
struct filteredStream {
  int from = -1;  ///< read end of the pipe, -1 once it is closed
  int to = -1;    ///< this process's descriptor it is copied to
  streamFilter* filter = nullptr;
  std::string pending;
};

/// Passes every complete line of pending through the filter; at the end of
/// the stream also the last piece, which has no line end.
void flushLines(filteredStream& stream, bool atEnd) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = stream.pending.find('\n', start)) != std::string::npos;
       start = end + 1) {
    out += stream.filter->line(std::string_view(stream.pending).substr(start, end - start), true);
  }
  stream.pending.erase(0, start);
  if (atEnd) {
    if (!stream.pending.empty()) {
      out += stream.filter->line(stream.pending, false);
      stream.pending.clear();
    }
    out += stream.filter->finish();
  }
  // A write that fails (nobody reads the stream any more) loses the text;
  // the program still runs to its end.
  writeAllTo(stream.to, out.data(), out.size());
}

[[noreturn]] void execChild(const std::string& program, const std::vector<std::string>& args,
                            int out, int err, int report) {
  dup2(out, STDOUT_FILENO);
  dup2(err, STDERR_FILENO);
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) {
    argv.push_back(const_cast<char*>(arg.c_str()));
  }
  argv.push_back(nullptr);
  execvp(program.c_str(), argv.data());
  // Tell the parent why; the report pipe closes on a successful exec.
  const int failure = errno;
  (void)!write(report, &failure, sizeof failure);
  _exit(127);
}

}  // namespace

int runFiltered(const std::string& program, const std::vector<std::string>& args, streamFilter& out,
                streamFilter& err) {
  int outPipe[2], errPipe[2], reportPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0 ||
      pipe2(reportPipe, O_CLOEXEC) != 0) {
    std::fprintf(stderr, "fendro-uil: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 126;
  }
  // A reader of our output that goes away must not end us before the child.
  signal(SIGPIPE, SIG_IGN);
  const pid_t child = fork();
  if (child < 0) {
    std::fprintf(stderr, "fendro-uil: cannot run %s: %s\n", program.c_str(), std::strerror(errno));
    return 126;
  }
  if (child == 0) {
    signal(SIGPIPE, SIG_DFL);
    execChild(program, args, outPipe[1], errPipe[1], reportPipe[1]);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  close(reportPipe[1]);

  int failure = 0;
  ssize_t got;
  while ((got = read(reportPipe[0], &failure, sizeof failure)) < 0 && errno == EINTR) {
  }
  close(reportPipe[0]);

  filteredStream streams[2] = {{outPipe[0], STDOUT_FILENO, &out, {}},
                               {errPipe[0], STDERR_FILENO, &err, {}}};
  char buffer[65536];
  while (streams[0].from >= 0 || streams[1].from >= 0) {
    pollfd fds[2];
    nfds_t count = 0;
    filteredStream* polled[2];
    for (filteredStream& stream : streams) {
      if (stream.from >= 0) {
        fds[count] = {stream.from, POLLIN, 0};
        polled[count++] = &stream;
      }
    }
    if (poll(fds, count, -1) < 0) {
      if (errno == EINTR) {
        continue;
      }
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) {
        continue;
      }
      filteredStream& stream = *polled[i];
      const ssize_t n = read(stream.from, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) {
        continue;
      }
      if (n <= 0) {
        flushLines(stream, true);
        close(stream.from);
        stream.from = -1;
        continue;
      }
      stream.pending.append(buffer, static_cast<std::size_t>(n));
      flushLines(stream, false);
    }
  }
  for (filteredStream& stream : streams) {
    if (stream.from >= 0) {
      close(stream.from);
    }
  }

  int status = 0;
  while (waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      return 126;
    }
  }
  if (got == static_cast<ssize_t>(sizeof failure)) {
    std::fprintf(stderr, "fendro-uil: cannot run %s: %s\n", program.c_str(),
                 std::strerror(failure));
    return failure == ENOENT ? 127 : 126;
  }
  if (WIFSIGNALED(status)) {
    return 128 + WTERMSIG(status);
  }
  return WEXITSTATUS(status);
}
