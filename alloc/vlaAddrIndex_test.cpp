// The address index and the freed-slot sets, checked against standard
// containers over long random sequences.
#include "alloc/vlaAddrIndex.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <set>

TEST(vlaAddrIndex, agreesWithAMapThroughInsertsAndRemovals) {
  vlaAddrIndex index;
  std::map<uintptr_t, uint32_t> reference;
  std::mt19937_64 random(7);
  for (int step = 0; step < 200000; ++step) {
    // Headers are 16-byte aligned and clustered, as heap addresses are.
    const uintptr_t header = 0x7F0000000000ull + (random() % 50000) * 16;
    const bool present = reference.count(header) != 0;
    if (!present && random() % 3 != 0) {
      ASSERT_TRUE(VlaIndexReserve(index));
      VlaIndexInsert(index, header, static_cast<uint32_t>(step), static_cast<uint32_t>(step * 3));
      reference[header] = static_cast<uint32_t>(step);
    } else {
      uint32_t slot = 0;
      ASSERT_EQ(VlaIndexErase(index, header, &slot), present);
      if (present) {
        EXPECT_EQ(slot, reference[header]);
        reference.erase(header);
      }
    }
    ASSERT_EQ(index.count, reference.size());
  }
  for (const auto& [header, slot] : reference) {
    const vlaAddrEntry* entry = VlaIndexFind(index, header);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->slot, slot);
    EXPECT_EQ(entry->userSize, slot * 3);
  }
  EXPECT_EQ(VlaIndexFind(index, 0x10), nullptr);
  EXPECT_EQ(VlaIndexFind(index, 0), nullptr);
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
