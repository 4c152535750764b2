// Shared pieces of the allocator's per-level tests: one configuration per
// process with error reports going to a file read back, the expected text of
// an error report, and a seam that makes the C library refuse requests.
#ifndef FENDRO_ALLOC_TESTING_ALLOCTESTSUPPORT_H_
#define FENDRO_ALLOC_TESTING_ALLOCTESTSUPPORT_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "alloc/vlaRoutines.h"

/// Configures the allocator once for this process (the level comes from
/// VELMO_MEMORY_DEBUG_LEVEL), with error reports going to a temporary file.
void configureForTest();
/// Everything written to the error stream since the last call.
std::string takeErrors();
/// One error report as the allocator writes it; null leaves a line out.
std::string reportText(const char* message, const char* routine, const char* identifier,
                       const void* address);

/// While it lives, the C library refuses `count` requests of exactly `bytes`
/// bytes (0: of any size); for realloc, only those of the block `only` when
/// it is not null.
class refuseRuntime {
 public:
  enum kind { malloc, realloc };
  refuseRuntime(kind which, size_t bytes, int count = 1, const void* only = nullptr);
  ~refuseRuntime();
  int left() const;
};

/// Every test starts configured, with the error stream read up to date.
class allocTest : public ::testing::Test {
 protected:
  void SetUp() override {
    configureForTest();
    takeErrors();
  }
};

/// Writes one byte where a host must not (a tag, a header): the damage that
/// the allocator's own checks are for, written past a memory checker's marks.
inline void damageByte(void* at, char value) {
  VlaPoke(at, &value, 1);
}

/// The bucket of the address table that a header falls into.
inline int bucketOfHeader(uintptr_t h) {
  return static_cast<int>(VlaAddrBucketNumber(h));
}

/// The allocator's tables held against one another (VlaCheckTables); a
/// failure names the first broken invariant. Tests call it after each step.
inline ::testing::AssertionResult tablesHold() {
  if (const char* broken = VlaCheckTables()) {
    return ::testing::AssertionFailure() << broken;
  }
  return ::testing::AssertionSuccess();
}
inline uintptr_t headerOfUser(const void* user) {
  return reinterpret_cast<uintptr_t>(user) - kHeaderBytes;
}

#endif  // FENDRO_ALLOC_TESTING_ALLOCTESTSUPPORT_H_
