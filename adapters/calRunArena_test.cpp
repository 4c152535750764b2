// The run arena at level 0 (blocks cut from booked chunks, all given back at
// the end) and at level 2 (every block a booked request of its own); the
// binary runs once per level.
#include "adapters/calRunArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "adapters/velmoContainers.h"
#include "alloc/velmoState.h"
#include "alloc/vlaRoutines.h"

namespace {

struct usage {
  int32_t mallocs = 0;
  int32_t frees = 0;
  int32_t bytes = 0;
};

usage usageOf(const char* identifier) {
  usage u;
  if (const vlaIdRecord* r = VlaFindIdStat(identifier)) {
    u.mallocs = r->calls[0];
    u.frees = r->calls[3];
    u.bytes = r->bytes[0];
  }
  return u;
}

// The bytes held now under the containers' identifier: its own figure at
// level 2, where the allocator's tables also count in the total; the total
// at level 0, where identifiers keep no figures.
int32_t heldBytes() {
  return vla.debugLevel == DbgLvl_None ? vla.currentTotal
                                       : usageOf(kDefaultContainerIdentifier).bytes;
}

TEST(calRunArena, theNodesOfARunGoBackWhenItEnds) {
  velmoStringList configure;  // the first adapter configures the allocator
  const int32_t before = heldBytes();
  const usage booked = usageOf(kDefaultContainerIdentifier);
  {
    calRunArena arena;
    EXPECT_EQ(&arena, calRunArena::current());
    velmoList<int> numbers;
    for (int i = 0; i < 1000; ++i) {
      numbers.push_back(i);
    }
    int expected = 0;
    for (int n : numbers) {
      EXPECT_EQ(expected++, n);
    }
    EXPECT_GT(heldBytes(), before);
    numbers.clear();
    if (vla.debugLevel == DbgLvl_None) {
      EXPECT_GT(heldBytes(), before);  // cut from chunks: held until the run ends
    } else {
      // A request and a release of its own for every node.
      EXPECT_EQ(booked.mallocs + 1000, usageOf(kDefaultContainerIdentifier).mallocs);
      EXPECT_EQ(booked.frees + 1000, usageOf(kDefaultContainerIdentifier).frees);
      EXPECT_EQ(before, heldBytes());
    }
  }
  EXPECT_EQ(nullptr, calRunArena::current());
  EXPECT_EQ(before, heldBytes());
}

TEST(calRunArena, largeBlocksAreRequestsOfTheirOwn) {
  velmoStringList configure;
  calRunArena arena;
  const int32_t before = heldBytes();
  void* large = arena.allocate(calRunArena::kLargestPooled + 1);
  ASSERT_NE(nullptr, large);
  std::memset(large, 0x5a, calRunArena::kLargestPooled + 1);
  EXPECT_GT(heldBytes(), before);
  arena.deallocate(large, calRunArena::kLargestPooled + 1);
  EXPECT_EQ(before, heldBytes());
}

TEST(calRunArena, smallBlocksAreDistinctAndAligned) {
  velmoStringList configure;
  calRunArena arena;
  const std::size_t sizes[] = {1, 7, 8, 24, 4096, 3};
  std::vector<char*> blocks;
  for (std::size_t size : sizes) {
    char* block = static_cast<char*>(arena.allocate(size));
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(block) % calRunArena::kAlignment);
    std::memset(block, 0x33, size);
    blocks.push_back(block);
  }
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      // No two overlap.
      EXPECT_TRUE(blocks[j] + sizes[j] <= blocks[i] || blocks[i] + sizes[i] <= blocks[j]);
    }
  }
  // Blocks of their own where the arena is not pooled.
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    arena.deallocate(blocks[i], sizes[i]);
  }
}

// A small run books one small chunk; a large one gets chunks up to the
// largest size, never more than twice what it uses plus one chunk, and every
// byte of them is its own (the sanitizer and memory-checker builds would
// catch a block outside its chunk).
TEST(calRunArena, chunksGrowFromSmallAndEveryByteIsUsable) {
  velmoStringList configure;
  calRunArena arena;
  const int32_t before = heldBytes();
  constexpr std::size_t kBlocks = 4 * calRunArena::kLargestChunkBytes / calRunArena::kLargestPooled;
  std::vector<char*> blocks;
  for (std::size_t i = 0; i < kBlocks; ++i) {
    char* block = static_cast<char*>(arena.allocate(calRunArena::kLargestPooled));
    ASSERT_NE(nullptr, block);
    std::memset(block, 0x44, calRunArena::kLargestPooled);
    blocks.push_back(block);
    if (i == 0 && vla.debugLevel == DbgLvl_None) {
      EXPECT_LE(calRunArena::kChunkBytes, static_cast<std::size_t>(heldBytes() - before));
      EXPECT_GT(calRunArena::kChunkBytes + 4096, static_cast<std::size_t>(heldBytes() - before));
    }
  }
  if (vla.debugLevel == DbgLvl_None) {
    const std::size_t used = kBlocks * calRunArena::kLargestPooled;
    EXPECT_GE(2 * used + calRunArena::kLargestChunkBytes,
              static_cast<std::size_t>(heldBytes() - before));
  }
  for (char* block : blocks) {
    arena.deallocate(block, calRunArena::kLargestPooled);
  }
}

// At level 0 a chunk of two huge pages or more begins on a huge-page
// boundary, so that each of its pages can be a huge one; the first two
// chunks (1 and 2 MiB) are smaller. Where every block is booked, a chunk is
// booked for what it holds, with no huge page of room to align it.
TEST(calRunArena, largeChunksStartOnAHugePageAtLevel0Only) {
  velmoStringList configure;
  calRunArena arena;
  if (vla.debugLevel != DbgLvl_None) {
    const int32_t before = heldBytes();
    constexpr std::size_t kText = 4000;
    std::size_t made = 0;
    while (made < 6 * (std::size_t{1} << 20)) {  // in chunks of 1, 2 and 4 MiB
      ASSERT_NE(nullptr, arena.allocateText(kText));
      made += calRunArena::roundedText(kText);
    }
    EXPECT_LT(static_cast<std::size_t>(heldBytes() - before), made + calRunArena::kHugePageBytes);
    return;
  }
  constexpr std::size_t kBlock = calRunArena::kLargestPooled;
  std::vector<char*> chunkStarts;
  char* last = nullptr;
  for (std::size_t i = 0; i < 3 * calRunArena::kLargestChunkBytes / kBlock; ++i) {
    char* block = static_cast<char*>(arena.allocate(kBlock));
    ASSERT_NE(nullptr, block);
    if (block != last + kBlock) {
      chunkStarts.push_back(block);
    }
    last = block;
  }
  ASSERT_LE(5u, chunkStarts.size());  // 1, 2, 4, 8 and 8 MiB
  for (std::size_t i = 2; i < chunkStarts.size(); ++i) {
    EXPECT_EQ(0u, reinterpret_cast<std::uintptr_t>(chunkStarts[i]) % calRunArena::kHugePageBytes)
        << "chunk " << i;
  }
}

TEST(calRunArena, anArenaMadeInsideAnotherHandsBackTheOuterOne) {
  velmoStringList configure;
  calRunArena outer;
  {
    calRunArena inner;
    EXPECT_EQ(&inner, calRunArena::current());
  }
  EXPECT_EQ(&outer, calRunArena::current());
}

// Texts at every level: cut from text chunks, a text given back is the
// next one of its rounded size, and a long text is held as well.
TEST(calRunArena, textsGivenBackAreReusedBySize) {
  velmoStringList configure;
  const int32_t before = heldBytes();
  calRunArena arena;
  char* first = arena.allocateText(37);
  char* second = arena.allocateText(40);
  ASSERT_NE(nullptr, first);
  ASSERT_NE(nullptr, second);
  EXPECT_GE(second, first + calRunArena::roundedText(37));  // both in one chunk, apart
  std::memset(first, 'a', 37);
  arena.releaseText(first, 37);
  EXPECT_EQ(first, arena.allocateText(33));  // 33 and 37 both take 40 bytes
  EXPECT_NE(first, arena.allocateText(37));  // given back once, taken once

  char* longText = arena.allocateText(100000);
  ASSERT_NE(nullptr, longText);
  std::memset(longText, 'b', 100000);
  arena.releaseText(longText, 100000);  // held until its chunk goes
  EXPECT_GT(heldBytes(), before);
}

}  // namespace
