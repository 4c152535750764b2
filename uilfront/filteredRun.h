// Running a program with its standard output and standard error passed
// through a filter, line by line, each to the same stream of this process.
#ifndef FENDRO_UILFRONT_FILTEREDRUN_H_
#define FENDRO_UILFRONT_FILTEREDRUN_H_

#include <string>
#include <string_view>
#include <vector>

/// What one of the program's streams goes through on its way out.
class streamFilter {
 public:
  virtual ~streamFilter() = default;
  /// One line, without its line end (lineEnd: it had one); returns the
  /// bytes printed in its place, line ends included (none: held back).
  virtual std::string line(std::string_view text, bool lineEnd) = 0;
  /// The end of the stream: the bytes still held back.
  virtual std::string finish() { return std::string(); }
};

/// Runs program (searched on PATH, never through a shell) with args; every
/// line it writes to standard output goes through out, every line to
/// standard error through err. Returns the program's exit status, 128 + the signal
/// that ended it, or 127 (not found) or 126 (found, but could not run) with
/// a message on standard error when it did not start.
int runFiltered(const std::string& program, const std::vector<std::string>& args, streamFilter& out,
                streamFilter& err);

#endif  // FENDRO_UILFRONT_FILTEREDRUN_H_
