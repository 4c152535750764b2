// The allocator's process-wide state.
#include "alloc/velmoState.h"

// Defines the state object that the allocator's files share, and reaches a context's byte totals
// by number, 0 to 4.
vlaState vla;

int32_t& VlaContextField(vlaContext& context, int field) {
  switch (field) {
    case 0:
      return context.temporaryBytes;
    case 1:
      return context.permanentBytes;
    case 2:
      return context.nonStandardBytes;
    case 3:
      return context.bufferHeaderBytes;
    default:
      return context.tableBytes;
  }
}
