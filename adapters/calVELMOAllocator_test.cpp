// The container adapters at the cross-reference level: every node of a
// container is a tracked block booked under the adapter's identifier.
#include "adapters/calVELMOAllocator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "adapters/velmoContainers.h"
#include "alloc/vlaRoutines.h"
#include "fendro.h"

namespace {

// One identifier's figures at a moment. Tests compare two of these, because the counts carry over
// from earlier tests in the same process.
struct usage {
  int32_t mallocs = 0;
  int32_t frees = 0;
  int32_t bytes = 0;
};

// An identifier with no record yet reads as all zeros, so a snapshot may be taken before its first
// request.
usage usageOf(const char* identifier) {
  usage u;
  if (const vlaIdRecord* r = VlaFindIdStat(identifier)) {
    u.mallocs = r->calls[0];
    u.frees = r->calls[3];
    u.bytes = r->bytes[0];
  }
  return u;
}

TEST(calVELMOAllocator, containerNodesAreBookedUnderTheDefaultIdentifier) {
  velmoStringList names;  // configures the allocator on first use
  const usage before = usageOf(kDefaultContainerIdentifier);
  names.push_back("first");
  names.push_back("second");
  velmoTextMap values;
  values["k"] = "v";
  const usage during = usageOf(kDefaultContainerIdentifier);
  // Two list nodes and one map node. The characters of a std::string come from its own standard
  // allocator, so they would not be booked here.
  EXPECT_EQ(before.mallocs + 3, during.mallocs);
  EXPECT_GT(during.bytes, before.bytes);
  names.clear();
  values.clear();
  const usage after = usageOf(kDefaultContainerIdentifier);
  EXPECT_EQ(before.frees + 3, after.frees);
  EXPECT_EQ(before.bytes, after.bytes);
}

TEST(calVELMOAllocator, anOverrideBooksUnderItsOwnIdentifier) {
  calVELMOAllocator adapter(kDefaultContainerIdentifier, 0, 0);
  const usage defaultBefore = usageOf(kDefaultContainerIdentifier);
  void* block = adapter.allocate(24, "adapter override");
  ASSERT_NE(nullptr, block);
  EXPECT_EQ(1, usageOf("adapter override").mallocs);
  EXPECT_EQ(24, usageOf("adapter override").bytes);
  EXPECT_EQ(defaultBefore.mallocs, usageOf(kDefaultContainerIdentifier).mallocs);
  // Only the block is passed on to velmo_free, yet the bytes must come off the override's record,
  // not the adapter's own.
  adapter.deallocate(block, 24);
  EXPECT_EQ(0, usageOf("adapter override").bytes);
}

TEST(calVELMOAllocator, sizeZeroAsksForEightBytes) {
  calVELMOAllocator adapter("adapter zero", 0, 0);
  void* block = adapter.allocate(0, nullptr);
  uint32_t size = 0;
  ASSERT_TRUE(VlaLiveUserSize(block, &size));
  EXPECT_EQ(8u, size);
  adapter.deallocate(block);
}

TEST(calVELMOAllocator, copiesKeepIdentifierAndClass) {
  // Class 1 and base value 7 differ from the usual zeros, so a copy that lost either would show.
  calVELMOAllocator adapter("adapter copy", 1, 7);
  calVELMOAllocator copy(adapter);
  EXPECT_STREQ("adapter copy", copy.identifier());
  EXPECT_EQ(1, copy.memoryClass());
  EXPECT_EQ(7, copy.baseValue());
  EXPECT_EQ(1, copy.kind());
  EXPECT_FALSE(copy.isShared());
}

TEST(calNodeAllocator, aRefusedNodeIsBadAllocation) {
  velmoStringList names;
  velmo_alloc_set_limit(1);  // every request now crosses the limit
  try {
    // With no arena current, the node request goes to velmo_malloc; its null becomes
    // velmoBadAlloc, caught below through its base class.
    names.push_back("refused");
    ADD_FAILURE() << "the node was not refused";
  } catch (const std::bad_alloc& e) {
    EXPECT_STREQ("bad allocation", e.what());
  }
  // Reset outside the try, so it happens whether or not the push was refused; a limit left at 1
  // would refuse the nodes of later tests.
  velmo_alloc_set_limit(0);
  EXPECT_TRUE(names.empty());
}

struct throwsOnCopy {
  throwsOnCopy() = default;
  throwsOnCopy(const throwsOnCopy&) { throw std::runtime_error("copy refused"); }
};

TEST(calNodeAllocator, aNodeWhoseValueThrowsIsGivenBack) {
  velmoList<throwsOnCopy> list;
  const usage before = usageOf(kDefaultContainerIdentifier);
  throwsOnCopy value;
  // The list obtains the node before copying the value into it, so the throw leaves a booked node
  // that the list must give back: one malloc, one free, no change in bytes.
  EXPECT_THROW(list.push_back(value), std::runtime_error);
  const usage after = usageOf(kDefaultContainerIdentifier);
  EXPECT_EQ(before.mallocs + 1, after.mallocs);
  EXPECT_EQ(before.frees + 1, after.frees);
  EXPECT_EQ(before.bytes, after.bytes);
}

// In a fresh process: the first adapter writes the banner, further adapters
// and copies write nothing more.
void makeManyAdaptersAndCountBanners() {
  // Capturing starts before the first adapter, whose construction writes the banner to standard
  // output.
  testing::internal::CaptureStdout();
  {
    calVELMOAllocator first(kDefaultContainerIdentifier, 0, 0);
    calVELMOAllocator copy(first);
    velmoStringList a, b;
    velmoTextMap c;
    a.push_back("x");
  }
  std::string out = testing::internal::GetCapturedStdout();
  int banners = 0;
  for (std::size_t at = 0; (at = out.find("VELMO Memory Allocation Subsystem", at)) != out.npos;
       ++at) {
    ++banners;
  }
  // EXPECT_EXIT matches its pattern against the child's standard error.
  fprintf(stderr, "banners=%d\n", banners);
  exit(banners == 1 && out.find("calls to velmo_alloc_init") == out.npos ? 0 : 1);
}

TEST(calVELMOAllocatorDeathTest, theBannerIsWrittenOnce) {
  // This style runs the binary afresh for the child; a plain fork could inherit an allocator
  // already configured by earlier tests, and no banner would appear.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(makeManyAdaptersAndCountBanners(), testing::ExitedWithCode(0), "banners=1");
}

}  // namespace
