// The one way the merge reports a failure: a message on standard error,
// then the run ends with status -1. Every message is "\nERROR : TEXT\n\n"
// (or with one line end at its close); with FENDRO_DIAGNOSTICS=gnu it is
// "fendro: error: TEXT", or "FILE:LINE: error: TEXT" when the failure is
// about a line of a source, after the include statements that led there.
#ifndef FENDRO_MERGE_MERGEFAILURE_H_
#define FENDRO_MERGE_MERGEFAILURE_H_

#include <string>
#include <vector>

/// Thrown after the message is written; runCommandLine turns it into status -1 so
/// that the output written so far is flushed and closed on the way out.
struct mergeAbort {};

/// A line of a source, by the name the merge opened it under.
struct sourcePlace {
  std::string path;
  long line = 0;
};

/// What a failure is about: a line, and the include statements that led to
/// its file, the innermost first.
struct failurePlace {
  sourcePlace at;
  std::vector<sourcePlace> includedFrom;
};

/// Writes the message to standard error, flushes it and ends the run.
[[noreturn]] void failMerge(const char* format, ...) __attribute__((format(printf, 1, 2)));

/// The same for a failure about a place of a source (null: none known).
[[noreturn]] void failMergeAt(const failurePlace* place, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/// The message in the one-line form: TEXT taken out of "\nERROR : TEXT\n\n"
/// and put after the place, or after "fendro: " without one.
std::string gnuFailureText(const failurePlace* place, const std::string& message);

#endif  // FENDRO_MERGE_MERGEFAILURE_H_
