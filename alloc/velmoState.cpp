// The allocator's process-wide state and the totals kept from it.
#include "alloc/velmoState.h"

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

void VlaUpdateTotals() {
  const vlaContext& c = vla.context;
  vla.currentTotal = vlaWrap(int64_t{c.temporaryBytes} + c.permanentBytes + c.nonStandardBytes +
                             c.bufferHeaderBytes + c.tableBytes);
  if (vla.currentTotal > vla.maximumTotal) {
    vla.maximumTotal = vla.currentTotal;
  }
}
