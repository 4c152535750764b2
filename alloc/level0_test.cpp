// Level 0: an 8-byte header, totals only, no table and no reports.
#include <cstring>
#include <vector>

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

// The node classes behind the arenas: every request from 65 to 256 bytes
// (the nodes of maps and sets among them) comes from slabs, booked exactly
// as a block of the C library is, in an element no larger than the C
// library's chunk for it. A memory checker keeps them off, so that its
// marks stay those of a C-library block.
TEST_F(level0, requestsAboveTheThresholdComeFromNodeClassesBookedAsBefore) {
  ASSERT_EQ(vla.nodeClassCount, vla.checker ? 0 : 24);
  ASSERT_EQ(vla.classLimit, vla.checker ? 64u : 256u);
  if (vla.checker) {
    return;  // under a memory checker the C library serves them
  }
  std::vector<vlaArena> arenasBefore(vla.arenas, vla.arenas + vla.arenaCount);
  for (uint32_t request = 65; request <= 256; ++request) {
    SCOPED_TRACE(request);
    const uint32_t size = request - kLevel0Overhead;
    vlaArena& nodeClass = vla.arenas[vla.arenaOf[request]];
    ASSERT_GE(&nodeClass, vla.arenas + vla.arenaCount);
    const uint32_t elementSize = static_cast<uint32_t>(nodeClass.elementSize);
    const uint32_t glibcChunk = (request + 8 + 15) & ~15u;
    EXPECT_GE(elementSize, request);
    EXPECT_LE(elementSize, glibcChunk);
    EXPECT_LT(elementSize - request, kNodeClassStep);
    const int32_t total = vla.currentTotal;
    const int32_t allocations = nodeClass.allocations;
    auto* block = static_cast<unsigned char*>(velmo_malloc(size, "node", 0));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % 8, 0u);
    EXPECT_EQ(vla.lastRequestSize, request);
    EXPECT_EQ(vla.currentTotal, total + static_cast<int32_t>(request));
    EXPECT_EQ(VlaPeek32(block - 8), size);
    EXPECT_EQ(nodeClass.allocations, allocations + 1);
    std::memset(block, 0xAB, size);
    EXPECT_TRUE(tablesHold());
    velmo_free(block);
    EXPECT_EQ(vla.lastReleasedSize, request);
    EXPECT_EQ(vla.currentTotal, total);
    EXPECT_EQ(velmo_malloc(size, "node", 0), block);  // last released, first again
    velmo_free(block);
    EXPECT_TRUE(tablesHold());
  }
  // The arenas' records, and with them the summary, saw none of it.
  for (int32_t i = 0; i < vla.arenaCount; ++i) {
    EXPECT_EQ(std::memcmp(&vla.arenas[i], &arenasBefore[i], sizeof(vlaArena)), 0) << i;
  }
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(level0, refusedNodeClassSlabIsASystemRefusal) {
  if (vla.checker) {
    ASSERT_EQ(vla.nodeClassCount, 0);
    return;  // no node classes under a memory checker
  }
  const uint32_t size = 96;  // a map node: request 104
  vlaArena& nodeClass = vla.arenas[vla.arenaOf[size + kLevel0Overhead]];
  std::vector<void*> live;
  while (nodeClass.freeHead != nullptr || live.empty()) {
    live.push_back(velmo_malloc(size, "node", 0));
  }
  const vlaArena before = nodeClass;
  const int32_t refusals = vla.nullSystemRequests;
  const int32_t total = vla.currentTotal;
  {
    refuseRuntime refuse(refuseRuntime::malloc, 500 * 104);
    EXPECT_EQ(velmo_malloc(size, "node", 0), nullptr);
    EXPECT_EQ(refuse.left(), 0);
  }
  EXPECT_EQ(nodeClass.provided, before.provided);
  EXPECT_EQ(nodeClass.allocations, before.allocations);
  EXPECT_EQ(vla.nullSystemRequests, refusals + 1);
  EXPECT_EQ(vla.currentTotal, total);
  EXPECT_TRUE(tablesHold());
  for (void* block : live) {
    velmo_free(block);
  }
  EXPECT_TRUE(tablesHold());
}

// A node class's slab stands for C-library blocks, which had no row of
// their own: the listing shows the hand-out only. An arena's slab keeps its
// row.
TEST_F(level0, nodeClassSlabWritesNoListingRowAndAnArenaSlabDoes) {
  if (vla.checker) {
    ASSERT_EQ(vla.nodeClassCount, 0);
    return;  // no node classes under a memory checker
  }
  struct drainCase {
    uint32_t size;
    bool slabRow;
  };
  for (const drainCase c : {drainCase{240, false}, drainCase{8, true}}) {
    SCOPED_TRACE(c.size);
    vlaArena& record = vla.arenas[vla.arenaOf[c.size + kLevel0Overhead]];
    std::vector<void*> live;
    while (record.freeHead != nullptr || live.empty()) {
      live.push_back(velmo_malloc(c.size, "drain", 0));
    }
    const int32_t provided = record.provided;
    vla.printFlag = 1;
    testing::internal::CaptureStdout();
    live.push_back(velmo_malloc(c.size, "drain", 0));
    const std::string rows = testing::internal::GetCapturedStdout();
    vla.printFlag = 0;
    EXPECT_EQ(record.provided, provided + 500);
    EXPECT_NE(rows.find(" malc "), std::string::npos) << rows;
    EXPECT_EQ(rows.find("___SysMalloc local buffer") != std::string::npos, c.slabRow) << rows;
    for (void* block : live) {
      velmo_free(block);
    }
    EXPECT_TRUE(tablesHold());
  }
}
