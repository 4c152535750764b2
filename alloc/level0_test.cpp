// Level 0: an 8-byte header, totals only, no table and no reports.
#include <cstring>

#include "alloc/testing/allocTestSupport.h"

using level0 = allocTest;

TEST_F(level0, configuredAtLevelZero) {
  EXPECT_EQ(vla.enabled, 1);
  EXPECT_EQ(vla.debugLevel, 0);
  EXPECT_EQ(velmo_alloc_value(2), 1);
  EXPECT_TRUE(tablesHold());
}

TEST_F(level0, blockOfHundredBytesOccupiesHundredEight) {
  const int32_t before = vla.currentTotal;
  auto* block = static_cast<unsigned char*>(velmo_malloc(100, "t", 0));
  EXPECT_TRUE(tablesHold());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(vla.lastRequestSize, 108u);
  EXPECT_EQ(vla.currentTotal, before + 108);
  EXPECT_EQ(VlaPeek32(block - 8), 100u);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
  const int32_t peak = vla.maximumTotal;
  EXPECT_GE(peak, vla.currentTotal);
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(vla.lastReleasedSize, 108u);
  EXPECT_EQ(vla.currentTotal, before);
  EXPECT_EQ(vla.maximumTotal, peak);
  // No counters and no statistics at this level.
  EXPECT_EQ(vla.mallocCalls + vla.freeCalls, 0);
}

TEST_F(level0, zeroSizeGivesNullWithoutReport) {
  EXPECT_EQ(velmo_malloc(0, "zero", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(velmo_realloc(nullptr, 0, "zero", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(level0, reallocKeepsContentsAndOsreallocHandsBackACLibraryBlock) {
  auto* block = static_cast<char*>(velmo_malloc(10, "r", 0));
  EXPECT_TRUE(tablesHold());
  std::memcpy(block, "0123456789", 10);
  auto* grown = static_cast<char*>(velmo_realloc(block, 300, "r", 0));
  EXPECT_TRUE(tablesHold());
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(std::memcmp(grown, "0123456789", 10), 0);
  auto* shrunk = static_cast<char*>(velmo_realloc(grown, 4, "r", 0));
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(std::memcmp(shrunk, "0123", 4), 0);
  EXPECT_EQ(vla.lastReleasedSize, 308u);
  const int32_t before = vla.currentTotal;
  auto* plain = static_cast<char*>(velmo_osrealloc(shrunk));
  EXPECT_TRUE(tablesHold());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(std::memcmp(plain, "0123", 4), 0);
  EXPECT_EQ(vla.currentTotal, before - 12);
  std::free(plain);  // the C library's block, as promised
  EXPECT_EQ(velmo_realloc(velmo_malloc(8, "r", 0), 0, "r", 0), nullptr);
  EXPECT_TRUE(tablesHold());
}

TEST_F(level0, callocZeroesAndRefusesAProductBeyondThirtyTwoBits) {
  auto* block = static_cast<unsigned char*>(velmo_malloc(40, "c", 0));
  EXPECT_TRUE(tablesHold());
  std::memset(block, 0xAB, 40);
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  auto* zeroed = static_cast<unsigned char*>(velmo_calloc(5, 8, "c", 0));
  EXPECT_TRUE(tablesHold());
  for (int i = 0; i < 40; ++i) {
    ASSERT_EQ(zeroed[i], 0) << i;
  }
  velmo_free(zeroed);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(velmo_calloc(65536, 65537, "c", 0), nullptr);
  EXPECT_TRUE(tablesHold());
}

TEST_F(level0, oneByteRequestComesFromTheFirstArena) {
  const int32_t allocations = vla.arenas[0].allocations;
  const int32_t bytes = vla.arenas[0].bytesRequested;
  void* block = velmo_malloc(1, "small", 0);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(vla.arenas[0].allocations, allocations + 1);
  EXPECT_EQ(vla.arenas[0].bytesRequested, bytes + 9);
  EXPECT_EQ(vla.arenas[0].elementSize, 16);
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
}

TEST_F(level0, listingOfALiveBlockWithoutLengthReadsNothingInFrontOfIt) {
  // At level 0 a block cannot be told from any other address, so the row
  // keeps the length it was given.
  void* block = velmo_malloc(30, "b", 0);
  EXPECT_TRUE(tablesHold());
  testing::internal::CaptureStdout();
  vlalcprinta(block, 0, 3, "b");
  EXPECT_TRUE(tablesHold());
  const std::string row = testing::internal::GetCapturedStdout();
  EXPECT_NE(row.find(" 00000000 "), std::string::npos) << row;
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
}
