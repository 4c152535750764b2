// Level 2: every block names its identifier's record, which books calls,
// bytes and errors.
#include <cstring>

#include "alloc/testing/allocTestSupport.h"

namespace {

// An identifier without a record reads as zeroes, so tests that care whether a record exists ask
// VlaFindIdStat directly. For a known identifier the reference is to the live record and follows
// later bookings; a copy is needed to keep a state.
const vlaIdRecord& recordOf(const char* identifier) {
  static const vlaIdRecord none = {};
  const vlaIdRecord* record = VlaFindIdStat(identifier);
  return record ? *record : none;
}

}  // namespace

using level2 = allocTest;

TEST_F(level2, statisticsPerIdentifier) {
  auto* a = static_cast<char*>(velmo_malloc(10, "alpha", Temporary));
  EXPECT_TRUE(tablesHold());
  // The header word that is 0 at level 1 now leads to the identifier's name.
  EXPECT_STREQ(VlaNameOf(VlaPeek32(a - 8)), "alpha");
  void* b = velmo_calloc(2, 5, "alpha", Permanent);
  EXPECT_TRUE(tablesHold());
  // realloc books under the old block's identifier and class, not the call's
  auto* grown = static_cast<char*>(velmo_realloc(a, 30, "beta", NonStandard));
  EXPECT_TRUE(tablesHold());
  EXPECT_STREQ(VlaNameOf(VlaPeek32(grown - 8)), "alpha");
  const vlaIdRecord& alpha = recordOf("alpha");
  // The calls are indexed by operation: 0 malloc, 1 calloc, 2 realloc, 3 free. The bytes are
  // indexed by class, so Temporary went from 10 to 30 with the realloc and Permanent holds the
  // calloc's 2 * 5 = 10.
  EXPECT_EQ(alpha.calls[0], 1);
  EXPECT_EQ(alpha.calls[1], 1);
  EXPECT_EQ(alpha.calls[2], 1);
  EXPECT_EQ(alpha.bytes[Temporary], 30);
  EXPECT_EQ(alpha.bytes[Permanent], 10);
  EXPECT_EQ(alpha.bytes[NonStandard], 0);
  // The name passed to realloc gets no record at all, because the old block's identifier is used
  // throughout.
  EXPECT_EQ(VlaFindIdStat("beta"), nullptr);
  velmo_free(grown);
  EXPECT_TRUE(tablesHold());
  velmo_free(b);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(recordOf("alpha").calls[3], 2);
  EXPECT_EQ(recordOf("alpha").bytes[Temporary], 0);
  EXPECT_EQ(recordOf("alpha").bytes[Permanent], 0);
  // The record stays, with zero bytes.
  EXPECT_NE(VlaFindIdStat("alpha"), nullptr);
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(level2, reallocToZeroBooksTheDifference) {
  void* block = velmo_malloc(40, "shrink", 1);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(velmo_realloc(block, 0, "other", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(recordOf("shrink").bytes[1], 0);
  // Shrinking to nothing takes the 40 bytes off the identifier but counts as a realloc, not as a
  // free.
  EXPECT_EQ(recordOf("shrink").calls[2], 1);
  EXPECT_EQ(recordOf("shrink").calls[3], 0);
}

TEST_F(level2, nullIdentifierIsBookedToTheNullRecord) {
  // A copy is taken because the record may already hold bookings, so the checks below are
  // differences.
  const vlaIdRecord before = vla.nullRecord;
  void* block = velmo_malloc(12, nullptr, 2);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(VlaPeek32(static_cast<char*>(block) - 8), 0u);
  EXPECT_EQ(vla.nullRecord.calls[0], before.calls[0] + 1);
  EXPECT_EQ(vla.nullRecord.bytes[2], before.bytes[2] + 12);
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(vla.nullRecord.bytes[2], before.bytes[2]);
}

TEST_F(level2, errorsAreCountedOnTheBlocksIdentifier) {
  auto* past = static_cast<char*>(velmo_malloc(10, "gamma", 0));
  EXPECT_TRUE(tablesHold());
  damageByte(past + 10, 0);
  EXPECT_TRUE(tablesHold());
  velmo_free(past);
  EXPECT_TRUE(tablesHold());
  // velmo_free takes no identifier, so the name in the report comes from the block itself.
  EXPECT_EQ(takeErrors(), reportText("Memory Overwrite beyond the length of the buffer.",
                                     "velmo_free", "gamma", past));
  void* twice = velmo_malloc(10, "gamma", 0);
  EXPECT_TRUE(tablesHold());
  // This block exists to give "delta" a record, which the last refused realloc needs for its error
  // count.
  void* known = velmo_malloc(4, "delta", 0);
  EXPECT_TRUE(tablesHold());
  velmo_free(twice);
  EXPECT_TRUE(tablesHold());
  velmo_free(twice);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(),
            reportText("Attempt to free an already freed buffer.", "velmo_free", "gamma", twice));
  EXPECT_EQ(recordOf("gamma").overwrites, 1);
  EXPECT_EQ(recordOf("gamma").invalidFrees, 1);
  // A block with a damaged trail tag is released, so its bytes leave the
  // identifier; the refused second release books nothing.
  EXPECT_EQ(recordOf("gamma").bytes[0], 0);
  // The two counted frees are the damaged block's release and the first release of the other
  // block.
  EXPECT_EQ(recordOf("gamma").calls[3], 2);

  // realloc of a released block counts on the caller's identifier.
  EXPECT_EQ(velmo_realloc(twice, 20, "epsilon", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  takeErrors();
  EXPECT_EQ(recordOf("gamma").invalidFrees, 1);
  // A refused realloc does not create a record for an unknown identifier, so this error appears in
  // no identifier's count, and gamma keeps its single one.
  EXPECT_EQ(VlaFindIdStat("epsilon"), nullptr);
  EXPECT_EQ(velmo_realloc(twice, 20, "delta", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(recordOf("delta").invalidFrees, 1);
  takeErrors();
  velmo_free(known);
  EXPECT_TRUE(tablesHold());
}

TEST_F(level2, osreallocLeavesTheStatisticsAlone) {
  void* block = velmo_malloc(50, "os", 0);
  EXPECT_TRUE(tablesHold());
  // The record is copied, since a reference would change along with the record and the comparison
  // would prove nothing.
  const vlaIdRecord before = recordOf("os");
  void* plain = velmo_osrealloc(block);
  EXPECT_TRUE(tablesHold());
  // The identifier keeps the 50 bytes although the block is no longer tracked, and no realloc is
  // counted for it either.
  EXPECT_EQ(recordOf("os").bytes[0], before.bytes[0]);
  EXPECT_EQ(recordOf("os").calls[2], before.calls[2]);
  std::free(plain);
  EXPECT_EQ(takeErrors(), "");
}
