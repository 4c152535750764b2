// The one way the merge reports a failure: a message on standard error,
// then the run ends with status -1.
#ifndef FENDRO_MERGE_MERGEFAILURE_H_
#define FENDRO_MERGE_MERGEFAILURE_H_

/// Thrown after the message is written; runCommandLine turns it into status -1 so
/// that the output written so far is flushed and closed on the way out.
struct mergeAbort {};

/// Writes the message to standard error, flushes it and ends the run.
[[noreturn]] void failMerge(const char* format, ...) __attribute__((format(printf, 1, 2)));

#endif  // FENDRO_MERGE_MERGEFAILURE_H_
