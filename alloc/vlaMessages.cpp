// The allocator's error report, with its two text tables: the message of
// each error code and the name of each routine that reports.
#include <iterator>

#include "alloc/vlaRoutines.h"

namespace {

// Indexed by the numeric value of vlaErrorCode, so the order here must follow the enum. Entry 0
// also serves as the text for a code outside the table.
constexpr const char* kErrorMessages[] = {
    "Unspecified Allocation Error.",
    "Attempt to allocate a zero length buffer.",
    "Attempt to reallocate an already freed buffer.",
    "Memory Overwrite before the beginning of the buffer.",
    "Memory Overwrite beyond the length of the buffer.",
    "Buffer size not changed.",
    "Attempt to free an already freed buffer.",
    "Unable to open report file.",
    "Internal Error",
    "Attempt to free an invalid pointer.",
    "Insufficient memory for table space.",
    "Attempt to reallocate an invalid pointer.",
};
// Compares only the counts, 12 messages against 11 + 1: a missing message stops the build, two
// swapped ones do not.
static_assert(std::size(kErrorMessages) == kErrReallocInvalid + 1, "one message per error code");

constexpr const char* kRoutineNames[] = {
    "velmo_malloc",       "velmo_calloc",       "velmo_realloc", "velmo_free",
    "velmo_alloc_report", "VlaAddAddr",         "VlaRemoveAddr", "VlaAccumIdStats",
    "add_idstat",         "velmo_buffer_check", "VlaInitU2",
};
static_assert(std::size(kRoutineNames) == kRtnInitU2 + 1, "one name per routine number");

}  // namespace

void VlaReportError(vlaErrorCode code, const char* identifier, vlaRoutine routine,
                    const void* address) {
  FILE* out = vla.errorStream;
  if (!out) {
    return;
  }
  // The enum is a plain int underneath and can carry a value with no enumerator, so both ends are
  // checked before indexing: -1 or 12 gives message 0.
  const char* message =
      code >= 0 && code <= kErrReallocInvalid ? kErrorMessages[code] : kErrorMessages[0];
  const char* routineName =
      routine >= 0 && routine <= kRtnInitU2 ? kRoutineNames[routine] : kRoutineNames[0];
  std::fprintf(out, "\n\n\n*** VELMO Memory Allocation Error:      %s", vla.context.title);
  std::fprintf(out, "\n***     %s", message);
  std::fprintf(out, "\n***     In Routine: %s", routineName);
  // For these two codes the identifier line is left out even when the caller passes a name; for
  // the others only a null identifier drops it.
  if (identifier && code != kErrOverwriteBefore && code != kErrInvalidPointer) {
    std::fprintf(out, "\n***     Identifier: %s", identifier);
  }
  if (address) {
    std::fprintf(out, "\n***     Address:    %p", address);
  }
  std::fprintf(out, "\n\n\n");
}
