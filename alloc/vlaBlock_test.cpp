// The address table: bucket growth and its booking, reuse of freed slots,
// the walk order, the scans of velmo_buffer_check, and table refusals.
#include <algorithm>
#include <vector>

#include "alloc/testing/allocTestSupport.h"

namespace {

// Blocks above the threshold come from the C library; they are spread over
// the buckets by their addresses.
constexpr uint32_t kBlockSize = 200;

// Allocates (keeping everything) until a block lands in bucket b.
void* allocateInto(int b, std::vector<void*>& kept) {
  // The C library picks the address, so a bucket can only be hit by trying. Misses stay live in
  // kept, which stops their addresses from coming round again; the block that hits is returned
  // without being added, and the caller must keep it.
  for (int i = 0; i < 200000; ++i) {
    void* block = velmo_malloc(kBlockSize, "table", 0);
    if (bucketOfHeader(headerOfUser(block)) == b) {
      return block;
    }
    kept.push_back(block);
  }
  ADD_FAILURE() << "no block landed in bucket " << b;
  return nullptr;
}

void releaseAll(std::vector<void*>& kept) {
  for (void* block : kept) {
    velmo_free(block);
  }
  kept.clear();
}

}  // namespace

using vlaBlock = allocTest;

TEST_F(vlaBlock, fullBucketGrowsByOneHundredTwentyEntries) {
  std::vector<void*> kept;
  void* first = velmo_malloc(kBlockSize, "table", 0);
  kept.push_back(first);
  const int b = bucketOfHeader(headerOfUser(first));
  vlaAddrBucket& bucket = vla.addrBuckets[b];
  // A registration takes a freed slot first and grows the bucket when inUse equals capacity, so
  // both kinds of room must be used up before the next block can trigger growth.
  while (bucket.inUse < bucket.capacity || VlaSlotsFirst(bucket.freeSlots) >= 0) {
    kept.push_back(allocateInto(b, kept));
  }
  const uint32_t capacity = bucket.capacity;
  const uint32_t inUse = bucket.inUse;
  // The misses of allocateInto register in other buckets and may grow those too, so the booking is
  // compared over the whole table.
  uint32_t capacities[kAddrBuckets];
  for (int i = 0; i < kAddrBuckets; ++i) {
    capacities[i] = vla.addrBuckets[i].capacity;
  }
  const int32_t tables = vla.context.tableBytes;
  const int32_t before = vla.currentTotal;
  const size_t keptBefore = kept.size();
  void* grower = allocateInto(b, kept);
  // The misses plus the grower itself, which is not in kept.
  const auto blocks = static_cast<int32_t>(kept.size() - keptBefore + 1);
  EXPECT_EQ(bucket.capacity, capacity + 120);
  EXPECT_EQ(bucket.inUse, inUse + 1);
  // Every bucket books 480 bytes per growth of 120 entries.
  int32_t grown = 0;
  for (int i = 0; i < kAddrBuckets; ++i) {
    grown += static_cast<int32_t>(vla.addrBuckets[i].capacity - capacities[i]);
  }
  EXPECT_EQ(vla.context.tableBytes - tables, grown * 4);
  EXPECT_GE(vla.context.tableBytes - tables, 480);
  // A block adds its 200 bytes, the 16-byte header and the 4-byte closing tag, 220 in total, on
  // top of what the tables booked.
  EXPECT_EQ(vla.currentTotal,
            before + (vla.context.tableBytes - tables) + blocks * int32_t{kBlockSize + 20});
  if (capacity == 120) {
    EXPECT_EQ(bucket.capacity, 240u);  // the 121st live block of a fresh bucket
  }
  kept.push_back(grower);
  releaseAll(kept);
  EXPECT_EQ(bucket.capacity, capacity + 120);  // arrays never shrink
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(vlaBlock, nextRegistrationInABucketReusesTheFreedSlot) {
  std::vector<void*> kept;
  for (int i = 0; i < 300; ++i) {
    kept.push_back(velmo_malloc(kBlockSize, "slot", 0));
  }
  void* victim = kept[150];
  const int b = bucketOfHeader(headerOfUser(victim));
  vlaAddrBucket& bucket = vla.addrBuckets[b];
  const vlaAddrSlot* entry = VlaFindAddr(headerOfUser(victim));
  ASSERT_NE(entry, nullptr);
  // The slot number is taken while the victim is still registered, because its address can no
  // longer be looked up after the release.
  const auto slot = static_cast<uint32_t>(entry - bucket.entries);
  // Earlier freed slots of this bucket are taken first; use them up.
  while (VlaSlotsFirst(bucket.freeSlots) >= 0) {
    kept.push_back(allocateInto(b, kept));
  }
  // Later blocks were appended, so index 150 still names the victim; dropping it keeps releaseAll
  // from releasing it twice.
  kept.erase(kept.begin() + 150);
  velmo_free(victim);
  EXPECT_EQ(bucket.entries[slot].header, 0u);
  const uint32_t inUse = bucket.inUse;
  void* reuser = allocateInto(b, kept);
  // inUse counts slots ever occupied, not live ones, so filling a freed slot leaves it unchanged.
  EXPECT_EQ(bucket.inUse, inUse);
  EXPECT_EQ(bucket.entries[slot].header, headerOfUser(reuser));
  EXPECT_EQ(bucket.entries[slot].userSize, kBlockSize);
  kept.push_back(reuser);
  releaseAll(kept);
}

TEST_F(vlaBlock, walkVisitsEveryHeaderInBucketAndSlotOrder) {
  std::vector<void*> kept;
  for (int i = 0; i < 2000; ++i) {
    kept.push_back(velmo_malloc(i % 3 ? 30 : kBlockSize, "walk", 0));
  }
  // These are exactly the 200-byte blocks; releasing them leaves zeroed slots that the walk has to
  // skip.
  for (size_t i = 0; i < kept.size(); i += 3) {
    velmo_free(kept[i]);
    kept[i] = nullptr;
  }
  std::vector<uintptr_t> walked;
  // The walk's cursor lives in vla and velmo_buffer_check resets it, so nothing that runs that
  // scan may be called between steps.
  VlaNextAddr(0);
  for (uintptr_t h = VlaNextAddr(1); h != 0; h = VlaNextAddr(1)) {
    walked.push_back(h);
  }
  EXPECT_EQ(VlaNextAddr(1), 0u);  // stays at the end
  EXPECT_EQ(walked.size(), vla.addrIndex.count);
  for (size_t i = 1; i < walked.size(); ++i) {
    const int b0 = bucketOfHeader(walked[i - 1]), b1 = bucketOfHeader(walked[i]);
    ASSERT_LE(b0, b1);
    if (b0 == b1) {
      // Both pointers lead into the same bucket's array, so comparing them compares slot numbers.
      ASSERT_LT(VlaFindAddr(walked[i - 1]), VlaFindAddr(walked[i]));
    }
  }
  for (void* block : kept) {
    if (block) {
      EXPECT_NE(std::find(walked.begin(), walked.end(), headerOfUser(block)), walked.end());
      velmo_free(block);
    }
  }
}

TEST_F(vlaBlock, bufferCheckFindsDamagedTagsAndAddressesInsideBlocks) {
  auto* past = static_cast<char*>(velmo_malloc(100, "scan", 0));
  auto* front = static_cast<char*>(velmo_malloc(100, "scan", 0));
  auto* small = static_cast<char*>(velmo_malloc(40, "scan", 0));
  EXPECT_EQ(velmo_buffer_check(nullptr, 1, 0), 0);
  EXPECT_EQ(velmo_buffer_check(past + 10, 0, 1), 1);
  // The inside check names VlaAddAddr as its routine even when the scan is called directly.
  EXPECT_EQ(takeErrors(), reportText("Buffer size not changed.", "VlaAddAddr", nullptr, past + 10));
  // Inside a block of the threshold or less, and at a header itself, is fine.
  EXPECT_EQ(velmo_buffer_check(small + 10, 0, 1), 0);
  EXPECT_EQ(velmo_buffer_check(past - 16, 0, 1), 0);
  EXPECT_EQ(velmo_buffer_check(past + 10, 0, 0), 0);

  // This hits the first byte of the closing tag of past; the next line hits the second byte of the
  // leading tag of front, which occupies the four bytes before the user area.
  damageByte(past + 100, 0);
  damageByte(front - 3, 0);
  EXPECT_EQ(velmo_buffer_check(nullptr, 1, 0), 2);
  const std::string errors = takeErrors();
  // The reports come in bucket order, which depends on the addresses, so each is searched for
  // instead of comparing the whole text.
  EXPECT_NE(errors.find(reportText("Memory Overwrite beyond the length of the buffer.",
                                   "velmo_buffer_check", nullptr, past)),
            std::string::npos)
      << errors;
  EXPECT_NE(errors.find(reportText("Memory Overwrite before the beginning of the buffer.",
                                   "velmo_buffer_check", nullptr, front)),
            std::string::npos)
      << errors;
  // The scans report without counting.
  const int32_t overwrites = vla.overwriteCount;
  velmo_buffer_check(nullptr, 1, 0);
  EXPECT_EQ(vla.overwriteCount, overwrites);
  takeErrors();
  // With the tag bytes restored, the releases below find both blocks intact and report nothing.
  damageByte(past + 100, 'q');
  damageByte(front - 3, 'a');
  // A null address turns off the inside check even though its flag is set.
  EXPECT_EQ(velmo_buffer_check(nullptr, 1, 1), 0);
  velmo_free(past);
  velmo_free(front);
  velmo_free(small);
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(vlaBlock, refusedTableGrowthLeavesTheBlockUnregistered) {
  std::vector<void*> kept;
  void* first = velmo_malloc(kBlockSize, "refuse", 0);
  kept.push_back(first);
  const int b = bucketOfHeader(headerOfUser(first));
  vlaAddrBucket& bucket = vla.addrBuckets[b];
  // A full bucket may still grow within its reserved entries without asking for memory. Growing
  // from 240 to 360 reserves 480, so a bucket full at 360 would take its next 120 without a
  // realloc; the last condition keeps filling past that point.
  while (bucket.inUse < bucket.capacity || VlaSlotsFirst(bucket.freeSlots) >= 0 ||
         bucket.capacity + 120 <= bucket.reserved) {
    kept.push_back(allocateInto(b, kept));
  }
  const uint32_t capacity = bucket.capacity;
  void* unregistered = nullptr;
  {
    refuseRuntime refuse(refuseRuntime::realloc, 0, 1, bucket.entries);
    unregistered = allocateInto(b, kept);
  }
  // A refused registration does not fail the allocation: the block is handed out and merely
  // missing from the table.
  ASSERT_NE(unregistered, nullptr);
  EXPECT_EQ(takeErrors(),
            reportText("Insufficient memory for table space.", "VlaAddAddr", nullptr, nullptr));
  // growBucket changes the bucket after the memory is obtained, so a refusal leaves its figures
  // alone.
  EXPECT_EQ(bucket.capacity, capacity);
  EXPECT_EQ(VlaFindAddr(headerOfUser(unregistered)), nullptr);
  // Its release is refused as a foreign pointer, and it is not released.
  velmo_free(unregistered);
  EXPECT_EQ(takeErrors(),
            reportText("Attempt to free an invalid pointer.", "velmo_free", nullptr, unregistered));
  // The test gives it back to the C library itself, and tells a memory
  // checker, which saw it handed out.
  if (vla.checker) {
    VlaCheckerGiveBack(unregistered, kBlockSize);
  }
  // The C library's block starts at the header, not at the user pointer.
  std::free(reinterpret_cast<void*>(headerOfUser(unregistered)));
  releaseAll(kept);
}

TEST_F(vlaBlock, removingAHeaderThatIsNotThereIsAnInternalError) {
  // A static array never comes from the allocator, so its address cannot be registered;
  // VlaRemoveAddr just looks the address up and does not read the memory.
  static char nowhere[32];
  VlaRemoveAddr(reinterpret_cast<uintptr_t>(nowhere));
  EXPECT_EQ(takeErrors(), reportText("Internal Error", "VlaRemoveAddr", nullptr, nullptr));
}
