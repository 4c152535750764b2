// The address index and the freed-slot sets, checked against standard
// containers over long random sequences.
#include "alloc/vlaAddrIndex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace {

// The slots an index names, standing in for the address table's buckets:
// the whole address of each slot, which confirms a matching key.
struct slotTable {
  std::map<uint32_t, uintptr_t> headers;
  auto holds(uintptr_t header) const {
    return [this, header](uint32_t slot) {
      const auto at = headers.find(slot);
      return at != headers.end() && at->second == header;
    };
  }
};

// Removes a header through its entry; the slot it stood at, or -1.
int64_t erase(vlaAddrIndex& index, const slotTable& slots, uintptr_t header) {
  vlaAddrEntry* entry = VlaIndexFind(index, header, slots.holds(header));
  if (!entry) {
    return -1;
  }
  const uint32_t slot = entry->slot();
  VlaIndexEraseEntry(index, entry);
  return slot;
}

}  // namespace

TEST(vlaAddrIndex, agreesWithAMapThroughInsertsAndRemovals) {
  vlaAddrIndex index;
  slotTable slots;
  std::map<uintptr_t, uint32_t> reference;
  std::mt19937_64 random(7);
  for (int step = 0; step < 200000; ++step) {
    // Headers are 16-byte aligned and clustered, as heap addresses are; one
    // in four lies 4 GB or 8 GB above another, with the same 32-bit key.
    const uintptr_t header = 0x7F0000000000ull +
                             (random() % 4 == 0 ? (random() % 2 + 1) << 32 : 0) +
                             (random() % 50000) * 16;
    const bool present = reference.count(header) != 0;
    if (!present && random() % 3 != 0) {
      ASSERT_TRUE(VlaIndexReserve(index));
      const auto slot = static_cast<uint32_t>(step);
      VlaIndexInsert(index, header, slot);
      slots.headers[slot] = header;
      reference[header] = slot;
    } else {
      const int64_t slot = erase(index, slots, header);
      ASSERT_EQ(slot >= 0, present);
      if (present) {
        EXPECT_EQ(slot, reference[header]);
        slots.headers.erase(reference[header]);
        reference.erase(header);
      }
    }
    ASSERT_EQ(index.count, reference.size());
  }
  for (const auto& [header, slot] : reference) {
    const vlaAddrEntry* entry = VlaIndexFind(index, header, slots.holds(header));
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->slot(), slot);
    EXPECT_EQ(entry->key, VlaIndexKey(header));
  }
  EXPECT_EQ(VlaIndexFind(index, 0x10, slots.holds(0x10)), nullptr);
  EXPECT_EQ(VlaIndexFind(index, 0, slots.holds(0)), nullptr);
  std::free(index.entries);
}

// A header whose key is taken by another header is told apart by its slot,
// also when it stands behind that header in the probe and at slot 0.
TEST(vlaAddrIndex, tellsApartHeadersWithTheSameKey) {
  vlaAddrIndex index;
  slotTable slots;
  const uintptr_t low = 0x10000000;
  const uintptr_t high = low + (uintptr_t{1} << 32);
  ASSERT_TRUE(VlaIndexReserve(index));
  VlaIndexInsert(index, low, 5);
  slots.headers[5] = low;
  EXPECT_EQ(VlaIndexFind(index, high, slots.holds(high)), nullptr);
  ASSERT_TRUE(VlaIndexReserve(index));
  VlaIndexInsert(index, high, 0);
  slots.headers[0] = high;
  EXPECT_EQ(VlaIndexFind(index, high, slots.holds(high))->slot(), 0u);
  EXPECT_EQ(erase(index, slots, low), 5);
  slots.headers.erase(5);
  EXPECT_EQ(VlaIndexFind(index, low, slots.holds(low)), nullptr);
  EXPECT_EQ(VlaIndexFind(index, high, slots.holds(high))->slot(), 0u);
  EXPECT_EQ(index.count, 1u);
  std::free(index.entries);
}

TEST(vlaSlotSet, givesTheLowestFreedSlotAcrossGrowth) {
  vlaSlotSet set;
  std::set<uint32_t> reference;
  EXPECT_EQ(VlaSlotsFirst(set), -1);
  std::mt19937 random(11);
  // Growth past 64, 4096 and 262144 slots adds levels to the tree.
  for (uint32_t capacity : {120u, 5000u, 300000u}) {
    ASSERT_TRUE(VlaSlotsGrow(set, capacity));
    EXPECT_EQ(VlaSlotsFirst(set), reference.empty() ? -1 : int64_t{*reference.begin()});
    for (int step = 0; step < 20000; ++step) {
      const uint32_t slot = random() % capacity;
      if (random() % 2) {
        VlaSlotsMark(set, slot);
        reference.insert(slot);
      } else {
        VlaSlotsUnmark(set, slot);
        reference.erase(slot);
      }
      ASSERT_EQ(VlaSlotsFirst(set), reference.empty() ? -1 : int64_t{*reference.begin()});
    }
  }
  for (uint32_t slot : std::set<uint32_t>(reference)) {
    VlaSlotsUnmark(set, slot);
  }
  EXPECT_EQ(VlaSlotsFirst(set), -1);
  VlaSlotsMark(set, 299999);
  EXPECT_EQ(VlaSlotsFirst(set), 299999);
  for (uint64_t* words : set.words) {
    std::free(words);
  }
}
