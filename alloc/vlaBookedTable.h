// Growth of the allocator's own tables (address-table buckets, identifier
// record arrays, string-pool chunks): memory from the C library, listed while
// the print flag is on and booked in tableBytes with the figures of 32-bit
// entries. The memory is reserved first and listed and booked only when the
// caller has reserved everything it needs, so that a refusal leaves every
// table as it was and only writes what the attempt always wrote.
#ifndef FENDRO_ALLOC_VLABOOKEDTABLE_H_
#define FENDRO_ALLOC_VLABOOKEDTABLE_H_

#include <cstddef>
#include <cstdint>

#include "alloc/vlaRoutines.h"

/// One growth of one table, in two steps: reserve, then commit (or refuse).
class vlaTableGrowth {
 public:
  /// A table at `storage` (null: none yet) booked at `bookedBytes`, to be
  /// booked at `growBytes` more, listed under `listedAs`, and reported as
  /// a lack of table space in `routine`.
  vlaTableGrowth(void* storage, uint32_t bookedBytes, uint32_t growBytes, const char* listedAs,
                 vlaRoutine routine);

  /// Obtains `bytes` for the grown table: a first one from the C library's
  /// malloc, a larger one by its realloc. False when refused; the table is
  /// then as it was. A growth within memory already obtained needs none.
  bool reserve(size_t bytes);
  /// Lists the old table as given up (when there was one) and the grown one
  /// as obtained, books the growth and updates the totals; the grown table.
  void* commit();
  /// After a refused reserve: lists the old table as given up, as the
  /// attempt does, and reports the lack of table space.
  void refuse();

 private:
  void* storage_;
  void* grown_;
  uint32_t bookedBytes_;
  uint32_t growBytes_;
  const char* listedAs_;
  vlaRoutine routine_;
};

#endif  // FENDRO_ALLOC_VLABOOKEDTABLE_H_
