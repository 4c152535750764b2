// Running a program with its standard output and standard error passed
// through a filter, line by line, each to the same stream of this process.
#ifndef FENDRO_UILFRONT_FILTEREDRUN_H_
#define FENDRO_UILFRONT_FILTEREDRUN_H_

#include <functional>
#include <string>
#include <string_view>
#include <vector>

/// Turns one line, without its line end, into what is printed in its place.
using lineFilter = std::function<std::string(std::string_view)>;

/// Runs program (searched on PATH, never through a shell) with args; every
/// line it writes goes through filter, and its line end, if it had one,
/// follows unchanged. Returns the program's exit status, 128 + the signal
/// that ended it, or 127 (not found) or 126 (found, but could not run) with
/// a message on standard error when it did not start.
int runFiltered(const std::string& program, const std::vector<std::string>& args,
                const lineFilter& filter);

#endif  // FENDRO_UILFRONT_FILTEREDRUN_H_
