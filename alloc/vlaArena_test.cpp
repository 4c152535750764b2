// Arenas: which requests they serve, slabs, reuse order and the summary.
#include <vector>

#include "alloc/testing/allocTestSupport.h"

namespace {

// Subtracting this from a size makes the request that reaches the arenas come out at exactly that
// size, at whichever debug level the tests run.
uint32_t overhead() {
  return vla.debugLevel == 0 ? kLevel0Overhead : kCheckOverhead;
}

}  // namespace

using vlaArenaTest = allocTest;

TEST_F(vlaArenaTest, requestUpToTheThresholdComesFromTheLastArena) {
  // Request 64 (the threshold) from the fourth arena; request 65 from the C library.
  ASSERT_EQ(vla.arenaCount, 4);
  int32_t before[4];
  for (int i = 0; i < 4; ++i) {
    before[i] = vla.arenas[i].allocations;
  }
  void* inArena = velmo_malloc(64 - overhead(), "edge", 0);
  EXPECT_EQ(vla.arenas[3].allocations, before[3] + 1);
  EXPECT_EQ(vla.arenas[3].elementSize, 64);
  void* outside = velmo_malloc(65 - overhead(), "edge", 0);
  // The term (i == 3) is the one allowed change, so the 65-byte request must leave the first four
  // counts as they were.
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(vla.arenas[i].allocations, before[i] + (i == 3)) << i;
  }
  const int32_t releases = vla.arenas[3].releases;
  velmo_free(outside);
  EXPECT_EQ(vla.arenas[3].releases, releases);
  velmo_free(inArena);
  EXPECT_EQ(vla.arenas[3].releases, releases + 1);
}

TEST_F(vlaArenaTest, emptyArenaTakesASlabOfFiveHundred) {
  vlaArena& arena = vla.arenas[2];  // 48-byte elements
  const uint32_t size = 48 - overhead();
  std::vector<void*> live;
  // Earlier tests in the same process may have left this arena with slabs, so the first slab can
  // be checked just when none was provided yet.
  const bool fresh = arena.provided == 0;
  live.push_back(velmo_malloc(size, "slab", 0));
  if (fresh) {
    EXPECT_EQ(arena.provided, 500);
  }
  // Emptying the free list forces the next request through VlaRefillArena, whether or not the
  // arena was fresh.
  while (arena.freeHead != nullptr) {
    live.push_back(velmo_malloc(size, "slab", 0));
  }
  const int32_t provided = arena.provided;
  live.push_back(velmo_malloc(size, "slab", 0));
  EXPECT_EQ(arena.provided, provided + 500);
  // Elements of one slab are chained in address order.
  auto* first = static_cast<char*>(live[live.size() - 1]);
  void* next = velmo_malloc(size, "slab", 0);
  // Both blocks carry the same overhead, so their user pointers lie one 48-byte element apart.
  EXPECT_EQ(static_cast<char*>(next), first + 48);
  live.push_back(next);
  for (void* block : live) {
    velmo_free(block);
  }
}

// The free list is a stack: after a and then b are released, b is its head and a follows.
TEST_F(vlaArenaTest, lastReleasedElementComesBackFirst) {
  void* a = velmo_malloc(20, "reuse", 0);
  void* b = velmo_malloc(20, "reuse", 0);
  velmo_free(a);
  velmo_free(b);
  EXPECT_EQ(velmo_malloc(20, "reuse", 0), b);
  EXPECT_EQ(velmo_malloc(20, "reuse", 0), a);
  // The two allocations above returned the same addresses, so a and b are live again and need this
  // release.
  velmo_free(a);
  velmo_free(b);
}

// The three values lie within the accepted ranges, so the refusal can come from nothing but
// vla.started.
TEST_F(vlaArenaTest, settingsAreRefusedOnceStarted) {
  EXPECT_EQ(velmo_alloc_small_set(0, 32), 1);
  EXPECT_EQ(velmo_alloc_small_set(1, 8), 1);
  EXPECT_EQ(velmo_alloc_small_set(2, 1000), 1);
  EXPECT_EQ(vla.context.smallThreshold, 64);
  EXPECT_EQ(vla.context.granularity, 16);
  EXPECT_EQ(vla.context.slabElements, 500);
}

TEST_F(vlaArenaTest, refusedSlabGivesNullAndChangesNothing) {
  vlaArena& arena = vla.arenas[1];  // 32-byte elements
  const uint32_t size = 32 - overhead();
  std::vector<void*> live;
  // The live.empty() term makes at least one allocation even if the list starts empty, so the
  // arena has been in use before the refusal.
  while (arena.freeHead != nullptr || live.empty()) {
    live.push_back(velmo_malloc(size, "slab", 0));
  }
  const vlaArena before = arena;
  const int32_t refusals = vla.nullSystemRequests;
  {
    // 500 elements of 32 bytes is the exact size VlaRefillArena asks for.
    refuseRuntime refuse(refuseRuntime::malloc, 500 * 32);
    EXPECT_EQ(velmo_malloc(size, "slab", 0), nullptr);
  }
  EXPECT_EQ(arena.provided, before.provided);
  EXPECT_EQ(arena.allocations, before.allocations);
  EXPECT_EQ(vla.nullSystemRequests, refusals + 1);
  for (void* block : live) {
    velmo_free(block);
  }
}

TEST(vlaArenaSummary, showsOnlyArenasWithAllocations) {
  // Row one has 7 - 5 = 2 in use, 500 - 2 = 498 available and an average of 70 / 7 = 10. The third
  // arena's lower bound is 2 * 16 + 1 = 33, so the context's granularity must be 16 here.
  vlaArena fake[4] = {{16, 500, 7, 5, 70, nullptr},
                      {32, 0, 0, 0, 0, nullptr},
                      {48, 1000, 600, 100, 21000, nullptr},
                      {64, 0, 0, 0, 0, nullptr}};
  vlaArena* saved = vla.arenas;
  const int32_t savedCount = vla.arenaCount;
  vla.arenas = fake;
  vla.arenaCount = 4;
  FILE* f = std::tmpfile();
  VlaWriteArenaSummary(f);
  // The real arenas go back before any check, since later tests allocate from them.
  vla.arenas = saved;
  vla.arenaCount = savedCount;
  std::rewind(f);
  char text[2000] = {};
  std::fread(text, 1, sizeof text - 1, f);
  std::fclose(f);
  EXPECT_STREQ(text,
               "\n   Small Allocation Summary\n"
               "      Arena Size       Activity Summary       Storage Summary\n"
               "      min - max     Alloc    Free  Avg Size   In Use    Avail\n"
               "        1    16         7       5     10          2       498\n"
               "       33    48       600     100     35        500       500\n"
               "      -------------------------------------------------------\n"
               "                      607     105               502       998\n");

  // Provided elements alone do not earn a row; without allocations not even the headings are
  // written.
  vlaArena idle[1] = {{16, 500, 0, 0, 0, nullptr}};
  vla.arenas = idle;
  vla.arenaCount = 1;
  f = std::tmpfile();
  VlaWriteArenaSummary(f);
  vla.arenas = saved;
  vla.arenaCount = savedCount;
  EXPECT_EQ(std::ftell(f), 0);
  std::fclose(f);
}
