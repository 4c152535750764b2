// Growth of the allocator's own tables: reserve, then list, book and total.
#include "alloc/vlaBookedTable.h"

// grown_ starts equal to storage_, so a growth that fits in memory already obtained can skip
// reserve() and still get the right pointer from commit().
vlaTableGrowth::vlaTableGrowth(void* storage, uint32_t bookedBytes, uint32_t growBytes,
                               const char* listedAs, vlaRoutine routine)
    : storage_(storage),
      grown_(storage),
      bookedBytes_(bookedBytes),
      growBytes_(growBytes),
      listedAs_(listedAs),
      routine_(routine) {}

bool vlaTableGrowth::reserve(size_t bytes) {
  // On failure realloc leaves the old block valid, so grown_ is replaced only after the null test.
  void* grown = storage_ ? vla.runtimeRealloc(storage_, bytes) : vla.runtimeMalloc(bytes);
  if (!grown) {
    return false;
  }
  grown_ = grown;
  return true;
}

void* vlaTableGrowth::commit() {
  if (vla.printFlag) {
    if (storage_) {
      vlalcprinta(storage_, bookedBytes_, kRowTableGiveUp, listedAs_);
    }
    vlalcprinta(grown_, bookedBytes_ + growBytes_, kRowTableObtain, listedAs_);
  }
  // Only the increase is added, since bookedBytes_ was counted by earlier growths.
  VlaBump(vla.context.tableBytes, growBytes_);
  VlaUpdateTotals();
  return grown_;
}

void vlaTableGrowth::refuse() {
  if (vla.printFlag && storage_) {
    vlalcprinta(storage_, bookedBytes_, kRowTableGiveUp, listedAs_);
  }
  VlaReportError(kErrTableSpace, nullptr, routine_, nullptr);
}
