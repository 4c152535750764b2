// Many blocks of mixed sizes allocated, resized and released in a random
// order: the totals come back, the table and its index agree, and the scan
// finds nothing.
#include <random>
#include <vector>

#include "alloc/testing/allocTestSupport.h"

// The index count and byte totals are compared with their values at the start, not with zero, so
// blocks that already exist do not matter. The three user totals are summed because step % 3
// varies the memory class.
TEST_F(allocTest, stressOfMixedSizes) {
  const int32_t userBytes =
      vla.context.temporaryBytes + vla.context.permanentBytes + vla.context.nonStandardBytes;
  const int32_t headers = vla.context.bufferHeaderBytes;
  const uint32_t registered = vla.addrIndex.count;
  // The fixed seed repeats the same sequence in each run; adding or removing one draw changes the
  // steps after it.
  std::mt19937 random(2024);
  std::vector<std::pair<unsigned char*, uint32_t>> live;
  // Never returns 0, so block[size - 1] exists and a resize is never a plain release.
  auto sizeOf = [&]() -> uint32_t {
    const uint32_t pick = random() % 100;
    if (pick < 70)
      return 1 + random() % 60;
    if (pick < 95)
      return 61 + random() % 2000;
    if (pick < 99)
      return 5000 + random() % 50000;
    return 100000 + random() % 30000;
  };
  for (int step = 0; step < 60000; ++step) {
    const uint32_t action = random() % 10;
    // Of ten actions, five allocate, two resize and three release, so the live set tends to grow.
    if (live.empty() || action < 5) {
      const uint32_t size = sizeOf();
      auto* block = static_cast<unsigned char*>(
          velmo_malloc(size, step % 2 ? "stress-odd" : "stress-even", step % 3));
      ASSERT_NE(block, nullptr);
      // Both ends hold the low byte of the size, 44 for 300, so a stray write over either end
      // shows at the next visit.
      block[0] = static_cast<unsigned char>(size);
      block[size - 1] = static_cast<unsigned char>(size);
      live.emplace_back(block, size);
    } else {
      const size_t at = random() % live.size();
      auto [block, size] = live[at];
      ASSERT_EQ(block[0], static_cast<unsigned char>(size));
      ASSERT_EQ(block[size - 1], static_cast<unsigned char>(size));
      if (action < 7) {
        const uint32_t grown = sizeOf();
        auto* moved = static_cast<unsigned char*>(velmo_realloc(block, grown, "stress-re", 0));
        ASSERT_NE(moved, nullptr);
        // Only the first byte is compared, since a block that shrank has lost its old last byte.
        ASSERT_EQ(moved[0], static_cast<unsigned char>(size));
        moved[0] = static_cast<unsigned char>(grown);
        moved[grown - 1] = static_cast<unsigned char>(grown);
        live[at] = {moved, grown};
      } else {
        velmo_free(block);
        // The last entry fills the gap, so no other entry moves.
        live[at] = live.back();
        live.pop_back();
      }
    }
    if (step % 10000 == 0) {
      ASSERT_EQ(velmo_buffer_check(nullptr, 1, 0), 0);
    }
  }
  if (vla.debugLevel != 0) {
    EXPECT_EQ(vla.addrIndex.count, registered + live.size());
  }
  EXPECT_EQ(velmo_buffer_check(nullptr, 1, 1), 0);
  for (auto [block, size] : live) {
    velmo_free(block);
  }
  EXPECT_EQ(vla.addrIndex.count, registered);
  EXPECT_EQ(vla.context.temporaryBytes + vla.context.permanentBytes + vla.context.nonStandardBytes,
            userBytes);
  EXPECT_EQ(vla.context.bufferHeaderBytes, headers);
  EXPECT_EQ(takeErrors(), "");
}
