// The identifier table: hash and buckets, sorted records and their growth,
// name copies, and the error report texts.
#include <string>
#include <vector>

#include "alloc/testing/allocTestSupport.h"

namespace {

uint32_t bucketOf(const char* identifier) {
  return VlaIdHash(identifier) % kIdBuckets;
}

struct hashCase {
  const char* identifier;
  // Worked for "ab": the loop runs once with first 97 and last 98, giving 97 * 27 + 98 = 2717,
  // which falls in bucket 20.
  uint32_t hash;
  uint32_t bucket;
};

// clang-format off
constexpr hashCase kHashCases[] = {
    {"", 0, 0},
    {"a", 2716, 19},                     // an odd length takes the middle twice
    {"ab", 2717, 20},
    {"abc", 1984166, 11},
    {"Default STL VELMO Allocator", 388908967, 17},
    {"\xe9t\xe9", 4294501068u, 16},      // characters enter as signed bytes
};
// clang-format on

}  // namespace

using vlaIdStats = allocTest;

// The hash pairs characters from both ends, so the long text matches only because its length is
// cut to 32 first; otherwise Z would be paired with the leading 0.
TEST(VlaIdHash, hashAndBucket) {
  for (const hashCase& c : kHashCases) {
    SCOPED_TRACE(c.identifier);
    EXPECT_EQ(VlaIdHash(c.identifier), c.hash);
    EXPECT_EQ(bucketOf(c.identifier), c.bucket);
  }
  // Only the first 32 characters count.
  EXPECT_EQ(VlaIdHash("0123456789abcdef0123456789abcdefXYZ"),
            VlaIdHash("0123456789abcdef0123456789abcdef"));
}

// All names go to one bucket. Whatever it holds at the start, 45 new records find it full more
// than once, so both the growing and the plain path are run.
TEST_F(vlaIdStats, recordsStaySortedAndGrowByTwenty) {
  const uint32_t target = bucketOf("sorted-seed");
  std::vector<std::string> names;
  for (int i = 0; names.size() < 45; ++i) {
    // 7919 shares no factor with 100000, so the numbers do not repeat within 100000 steps and come
    // out of order (s0, s7919, s15838), which makes records be inserted between others.
    std::string name = "s" + std::to_string((i * 7919) % 100000);
    if (bucketOf(name.c_str()) == target && !VlaFindIdStat(name.c_str())) {
      names.push_back(name);
    }
  }
  vlaIdBucket& bucket = vla.idBuckets[target];
  bool grew = false;
  for (const std::string& name : names) {
    // Taken before the call, which may change it. A bucket still without an array is left out of
    // both checks below.
    const bool full = bucket.records && bucket.count == bucket.capacity;
    const uint32_t capacity = bucket.capacity;
    const int32_t tables = vla.context.tableBytes;
    const char* poolEnd = vla.poolEnd;
    ASSERT_NE(VlaAccumIdStats(kOpMalloc, 5, name.c_str(), 0), 0u);
    // The same call may also start a pool chunk, seen by poolEnd moving; a growth together with it
    // books 800 + 4096 = 4896 bytes.
    const int32_t chunk = vla.poolEnd != poolEnd ? 4096 : 0;
    if (full) {
      EXPECT_EQ(bucket.capacity, capacity + 20);
      EXPECT_EQ(vla.context.tableBytes, tables + 800 + chunk);
      grew = true;
    } else if (capacity != 0) {
      EXPECT_EQ(vla.context.tableBytes, tables + chunk);
    }
  }
  EXPECT_TRUE(grew);
  for (uint32_t i = 1; i < bucket.count; ++i) {
    EXPECT_LT(std::string(bucket.records[i - 1].name), std::string(bucket.records[i].name));
  }
  for (const std::string& name : names) {
    const vlaIdRecord* record = VlaFindIdStat(name.c_str());
    ASSERT_NE(record, nullptr) << name;
    EXPECT_EQ(record->name, name);
    EXPECT_EQ(record->calls[0], 1);
    EXPECT_EQ(record->bytes[0], 5);
    EXPECT_STREQ(VlaNameOf(record->handle), record->name);
  }
}

// The two texts differ only from character 33 on, so compareNames finds them equal and the second
// call books into the first one's record, under its own operation and class.
TEST_F(vlaIdStats, identifiersEqualInTheirFirstThirtyTwoCharactersShareARecord) {
  const char* one = "abcdefghijklmnopqrstuvwxyz012345-first";
  const char* two = "abcdefghijklmnopqrstuvwxyz012345-second";
  const uint32_t handle = VlaAccumIdStats(kOpMalloc, 10, one, 0);
  EXPECT_EQ(VlaAccumIdStats(kOpCalloc, 20, two, 1), handle);
  const vlaIdRecord* record = VlaFindIdStat(two);
  EXPECT_STREQ(record->name, "abcdefghijklmnopqrstuvwxyz012345");
  EXPECT_EQ(record->calls[0], 1);
  EXPECT_EQ(record->calls[1], 1);
  EXPECT_EQ(record->bytes[1], 20);
}

// An empty identifier gets a record and a handle of its own; null goes to nullRecord, makes no
// name copy and answers with handle 0.
TEST_F(vlaIdStats, emptyAndNullIdentifiers) {
  const uint32_t handle = VlaAccumIdStats(kOpMalloc, 3, "", 2);
  ASSERT_NE(handle, 0u);
  const vlaIdRecord* empty = VlaFindIdStat("");
  EXPECT_STREQ(empty->name, "");
  EXPECT_GE(empty, vla.idBuckets[0].records);
  EXPECT_LT(empty, vla.idBuckets[0].records + vla.idBuckets[0].count);

  const uint32_t names = vla.nameCount;
  const int32_t calls = vla.nullRecord.calls[2];
  EXPECT_EQ(VlaAccumIdStats(kOpRealloc, -7, nullptr, 1), 0u);
  EXPECT_EQ(vla.nameCount, names);
  EXPECT_EQ(vla.nullRecord.calls[2], calls + 1);
  EXPECT_EQ(VlaFindIdStat(nullptr), &vla.nullRecord);
}

// Only kOpFree refuses to create a record: a release must follow a booking under the same
// identifier, so a missing one is reported instead of being added.
TEST_F(vlaIdStats, releaseUnderAnUnknownIdentifierIsAnInternalError) {
  EXPECT_EQ(VlaAccumIdStats(kOpFree, -5, "never-booked", 0), 0u);
  EXPECT_EQ(VlaFindIdStat("never-booked"), nullptr);
  EXPECT_EQ(takeErrors(), reportText("Internal Error", "VlaAccumIdStats", "never-booked", nullptr));
}

// With the cursor at the end no byte is left, so the 15 bytes of this name need a new chunk. The
// request itself still succeeds; just its statistics are dropped.
TEST_F(vlaIdStats, refusedPoolChunkLeavesTheBlockWithoutAName) {
  vla.poolCursor = vla.poolEnd;  // as if the current chunk were used up
  void* block = nullptr;
  {
    refuseRuntime refuse(refuseRuntime::malloc, 4096);
    block = velmo_malloc(10, "no-room-for-me", 0);
  }
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(takeErrors(),
            reportText("Insufficient memory for table space.", "add_idstat", nullptr, nullptr));
  // The name handle stands 8 bytes in front of the user area; 0 means none, so velmo_free books
  // under nullRecord although the request was never booked there.
  EXPECT_EQ(VlaPeek32(static_cast<char*>(block) - 8), 0u);
  const int32_t nullFrees = vla.nullRecord.calls[3];
  velmo_free(block);
  EXPECT_EQ(vla.nullRecord.calls[3], nullFrees + 1);
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(vlaIdStats, refusedBucketGrowthLeavesNoNameWithoutItsRecord) {
  // Fill one bucket up to its capacity, so that the next new name of it
  // needs the array to grow.
  const uint32_t target = bucketOf("growth-seed");
  vlaIdBucket& bucket = vla.idBuckets[target];
  std::string refused;
  for (int i = 0; refused.empty(); ++i) {
    std::string name = "g" + std::to_string(i);
    if (bucketOf(name.c_str()) != target || VlaFindIdStat(name.c_str())) {
      continue;
    }
    // The array must exist: a bucket without one also has count equal to capacity, but its first
    // growth goes through malloc and would not meet the refusal below.
    if (bucket.records && bucket.count == bucket.capacity) {
      refused = name;
    } else {
      ASSERT_NE(VlaAccumIdStats(kOpMalloc, 1, name.c_str(), 0), 0u);
    }
  }
  ASSERT_TRUE(tablesHold());
  const uint32_t names = vla.nameCount;
  const char* cursor = vla.poolCursor;
  const uint32_t capacity = bucket.capacity;
  void* block = nullptr;
  {
    // Names the array whose growth is refused, because growNames may call realloc too, for
    // vla.names.
    refuseRuntime refuse(refuseRuntime::realloc, 0, 1, bucket.records);
    block = velmo_malloc(10, refused.c_str(), 0);
    EXPECT_EQ(refuse.left(), 0);
  }
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(takeErrors(),
            reportText("Insufficient memory for table space.", "add_idstat", nullptr, nullptr));
  // Nothing of the name was kept: no copy in the pool, no handle.
  EXPECT_EQ(vla.nameCount, names);
  // Holds while the current chunk has room for the name, since a chunk obtained in a refused
  // attempt is kept and moves the cursor.
  EXPECT_EQ(vla.poolCursor, cursor);
  EXPECT_EQ(bucket.capacity, capacity);
  EXPECT_EQ(VlaFindIdStat(refused.c_str()), nullptr);
  EXPECT_EQ(VlaPeek32(static_cast<char*>(block) - 8), 0u);
  EXPECT_TRUE(tablesHold());
  velmo_free(block);
  // The next request of the name books it once, with its one copy.
  block = velmo_malloc(10, refused.c_str(), 0);
  const vlaIdRecord* record = VlaFindIdStat(refused.c_str());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(vla.nameCount, names + 1);
  EXPECT_EQ(VlaNameOf(VlaPeek32(static_cast<char*>(block) - 8)), record->name);
  EXPECT_EQ(bucket.capacity, capacity + 20);
  EXPECT_TRUE(tablesHold());
  velmo_free(block);
  EXPECT_EQ(takeErrors(), "");
}

// Thirteen codes run over eleven routine names, so each name appears at least once; codes 11 and
// 12 come round to the first two.
TEST(VlaReportError, textOfEveryCode) {
  static const char* const messages[] = {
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
      "Unspecified Allocation Error.",
  };
  static const char* const routines[] = {
      "velmo_malloc",       "velmo_calloc",       "velmo_realloc", "velmo_free",
      "velmo_alloc_report", "VlaAddAddr",         "VlaRemoveAddr", "VlaAccumIdStats",
      "add_idstat",         "velmo_buffer_check", "VlaInitU2"};
  configureForTest();
  takeErrors();
  static char somewhere[4];
  for (int code = 0; code <= 12; ++code) {
    SCOPED_TRACE(code);
    const int routine = code % 11;
    // The identifier line is left out for codes 3 and 9.
    const char* shown = code == 3 || code == 9 ? nullptr : "ident";
    // Code 12 lies beyond the table, as a damaged code would.
    const auto asCode = static_cast<vlaErrorCode>(code);
    const auto asRoutine = static_cast<vlaRoutine>(routine);
    VlaReportError(asCode, "ident", asRoutine, somewhere);
    EXPECT_EQ(takeErrors(), reportText(messages[code], routines[routine], shown, somewhere));
    VlaReportError(asCode, nullptr, asRoutine, nullptr);
    EXPECT_EQ(takeErrors(), reportText(messages[code], routines[routine], nullptr, nullptr));
  }
  velmo_alloc_set_title("Run A");
  VlaReportError(kErrOverwriteBeyond, "ident", kRtnFree, nullptr);
  const std::string text = takeErrors();
  velmo_alloc_set_title("");
  EXPECT_EQ(text.substr(0, text.find("\n***     ")),
            "\n\n\n*** VELMO Memory Allocation Error:      Run A");
  velmo_alloc_set_title("a title longer than twenty characters");
  // Twenty characters are kept, including the blank at the end.
  EXPECT_STREQ(vla.context.title, "a title longer than ");
  // The title is shared state and would otherwise appear in the reports of later tests.
  velmo_alloc_set_title("");
}
