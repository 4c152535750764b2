// The one way the merge reports a failure: a message on standard error,
// then the run ends with status -1.
#include "merge/mergeFailure.h"

#include <cstdarg>
#include <cstdio>

void failMerge(const char* format, ...) {
  // The progress printed so far comes first where both streams meet.
  fflush(stdout);
  va_list args;
  va_start(args, format);
  vfprintf(stderr, format, args);
  va_end(args);
  fflush(stderr);
  throw mergeAbort{};
}
