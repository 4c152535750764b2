// Level 1: headers and tags, the checks of a release and their reports, and
// the entry points' counters and semantics.
#include <cinttypes>
#include <cstring>
#include <vector>

#include "alloc/testing/allocTestSupport.h"

#if __has_include(<valgrind/memcheck.h>)
#include <valgrind/memcheck.h>
#else
// Without the Valgrind header the marking request becomes an empty expression, so the fill test
// below compiles the same way with or without it.
#define VALGRIND_MAKE_MEM_DEFINED(address, length) ((void)0)
#endif

namespace {

// The lookup goes by header address, 16 bytes in front of the user area at this level, so a user
// pointer has to be converted before it is searched.
bool registered(const void* user) {
  return VlaFindAddr(headerOfUser(user)) != nullptr;
}

// Reads through a memory checker's marks: the area may be released.
bool allBytes(const void* at, size_t n, unsigned char value) {
  // The scan stops at the first byte that differs, so a false result means at least one byte is
  // different, not that none match. A length of zero gives true.
  const auto* bytes = static_cast<const unsigned char*>(at);
  for (size_t i = 0; i < n; ++i) {
    unsigned char byte;
    VlaPeek(&byte, bytes + i, 1);
    if (byte != value) {
      return false;
    }
  }
  return true;
}

}  // namespace

using level1 = allocTest;

TEST_F(level1, blockOfHundredBytesOccupiesHundredTwenty) {
  // Registering a block may enlarge the allocator's own tables, and that growth is part of
  // currentTotal. Sampling tableBytes first lets the later checks separate it from the block
  // itself.
  const int32_t tables = vla.context.tableBytes;
  const int32_t before = vla.currentTotal;
  auto* block = static_cast<unsigned char*>(velmo_malloc(100, "t", 1));
  EXPECT_TRUE(tablesHold());
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(vla.lastRequestSize, 120u);
  // 16 bytes of header, 100 user bytes and a 4-byte trailing tag make 120. Table growth is
  // subtracted, otherwise the result would depend on whether this block made a table grow.
  EXPECT_EQ(vla.currentTotal - before - (vla.context.tableBytes - tables), 120);
  const unsigned char* header = block - 16;
  EXPECT_EQ(VlaPeek32(header), 100u);
  // The second header word holds the class given as the last argument of velmo_malloc, here 1.
  EXPECT_EQ(VlaPeek32(header + 4), 1u);
  EXPECT_EQ(VlaPeek32(header + 8), 0u);  // no name at level 1
  EXPECT_TRUE(VlaPeekTag(header + 12, "qarn"));
  // The trailing tag starts directly after the last user byte, without padding, so a write one
  // byte too far already damages it.
  EXPECT_TRUE(VlaPeekTag(block + 100, "qarn"));
  EXPECT_TRUE(registered(block));
  const int32_t peak = vla.maximumTotal;
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(vla.lastReleasedSize, 120u);
  // The block's 120 bytes leave the total, but the tables keep the size they grew to, so the total
  // may end above its starting value by that growth.
  EXPECT_EQ(vla.currentTotal, before + (vla.context.tableBytes - tables));
  EXPECT_EQ(vla.maximumTotal, peak);
  EXPECT_FALSE(registered(block));
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(level1, newAreasBelowOneHundredThousandBytesAreFilled) {
  // 99999 is the largest size that is filled. The limit applies to the user size: with the 20
  // bytes of overhead this request is already 100019, yet it still gets the pattern.
  auto* filled = static_cast<unsigned char*>(velmo_malloc(99999, "fill", 0));
  EXPECT_TRUE(tablesHold());
  EXPECT_TRUE(allBytes(filled, 99999, 0xFE));
  auto* plain = static_cast<unsigned char*>(velmo_malloc(100000, "fill", 0));
  EXPECT_TRUE(tablesHold());
  // The area is left as the C library gave it; under memcheck its bytes are
  // read on purpose, to see that they were not filled.
  VALGRIND_MAKE_MEM_DEFINED(plain, 100000);
  EXPECT_FALSE(allBytes(plain, 100000, 0xFE));
  EXPECT_TRUE(VlaPeekTag(plain + 100000, "qarn"));
  velmo_free(plain);
  EXPECT_TRUE(tablesHold());
  velmo_free(filled);
  EXPECT_TRUE(tablesHold());
  // A released arena element stays readable: its user area reads 0x7F.
  auto* small = static_cast<unsigned char*>(velmo_malloc(30, "fill", 0));
  EXPECT_TRUE(tablesHold());
  // 30 user bytes plus 20 of overhead make a request of 50, small enough for an arena element,
  // which is why the area may still be examined after the release.
  EXPECT_TRUE(allBytes(small, 30, 0xFE));
  velmo_free(small);
  EXPECT_TRUE(tablesHold());
  EXPECT_TRUE(allBytes(small, 30, 0x7F));
  EXPECT_TRUE(VlaPeekTag(small - 4, "free"));
}

TEST_F(level1, byteWrittenPastTheEndIsReportedAndTheBlockReleased) {
  auto* block = static_cast<char*>(velmo_malloc(10, "past", 0));
  EXPECT_TRUE(tablesHold());
  const int32_t overwrites = vla.overwriteCount;
  const int32_t before = vla.currentTotal;
  // Offset 10 is the first byte of the trailing tag, so its 'q' becomes 'x' while the header stays
  // intact.
  damageByte(block + 10, 'x');
  EXPECT_TRUE(tablesHold());
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), reportText("Memory Overwrite beyond the length of the buffer.",
                                     "velmo_free", nullptr, block));
  EXPECT_EQ(vla.overwriteCount, overwrites + 1);
  EXPECT_FALSE(registered(block));
  // Damage behind the block does not stop the release: the full 16 + 10 + 4 = 30 bytes leave the
  // total. The starting value was taken after the allocation, so table growth plays no part here.
  EXPECT_EQ(vla.currentTotal, before - 30);
}

TEST_F(level1, byteWrittenInFrontIsReportedAndTheBlockStaysLive) {
  auto* block = static_cast<char*>(velmo_malloc(10, "front", 0));
  EXPECT_TRUE(tablesHold());
  const int32_t before = vla.currentTotal;
  const int32_t overwrites = vla.overwriteCount;
  // The byte just in front of the user area is the last one of the front tag, its 'n'.
  damageByte(block - 1, 'x');
  EXPECT_TRUE(tablesHold());
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), reportText("Memory Overwrite before the beginning of the buffer.",
                                     "velmo_free", nullptr, block));
  EXPECT_EQ(vla.overwriteCount, overwrites + 1);
  // With a damaged header the release is refused: the block stays registered, the total keeps its
  // bytes and the last released size reads 0. This differs from trailing damage, where the report
  // is made and the block goes anyway.
  EXPECT_TRUE(registered(block));
  EXPECT_EQ(vla.currentTotal, before);
  EXPECT_EQ(vla.lastReleasedSize, 0u);
  // A damaged size word counts as damage in front too, so that nothing is
  // read or filled past the block.
  damageByte(block - 1, 'n');
  EXPECT_TRUE(tablesHold());
  // The front tag is whole again at this point, so the size word alone has to give the damage
  // away. Believing 5000 would place the trailing tag at block + 5000, far beyond a request of 30
  // bytes.
  VlaPoke32(block - 16, 5000);
  EXPECT_TRUE(tablesHold());
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), reportText("Memory Overwrite before the beginning of the buffer.",
                                     "velmo_free", nullptr, block));
  // Once the true size is back the block passes the checks and can be released normally, which
  // also shows that the two refusals left it usable.
  VlaPoke32(block - 16, 10);
  EXPECT_TRUE(tablesHold());
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), "");
  EXPECT_FALSE(registered(block));
}

TEST_F(level1, secondReleaseOfASmallBlockIsAnAlreadyFreedBuffer) {
  // 20 user bytes make a request of 40, which an arena serves. The element remains readable after
  // its release, so a second release can be recognised as such.
  void* block = velmo_malloc(20, "twice", 0);
  EXPECT_TRUE(tablesHold());
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  // These samples are taken after the first release. The second one must leave the total alone,
  // yet it still counts as a call and as an invalid free.
  const int32_t total = vla.currentTotal;
  const int32_t invalid = vla.invalidFreeCount;
  const int32_t frees = vla.freeCalls;
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(),
            reportText("Attempt to free an already freed buffer.", "velmo_free", nullptr, block));
  EXPECT_EQ(vla.currentTotal, total);
  EXPECT_EQ(vla.invalidFreeCount, invalid + 1);
  EXPECT_EQ(vla.freeCalls, frees + 1);
  // The element is handed out once only afterwards.
  void* again = velmo_malloc(20, "twice", 0);
  EXPECT_TRUE(tablesHold());
  void* other = velmo_malloc(20, "twice", 0);
  EXPECT_TRUE(tablesHold());
  // Had the refused release put the element on the free list a second time, these two requests
  // could receive the same address.
  EXPECT_NE(again, other);
  velmo_free(again);
  EXPECT_TRUE(tablesHold());
  velmo_free(other);
  EXPECT_TRUE(tablesHold());
}

TEST_F(level1, secondReleaseOfALargeBlockNeverReadsMemoryGivenBack) {
  // Above the threshold the block went back to the C library, which may have
  // reused its first bytes; it is not read again and reads as foreign.
  void* block = velmo_malloc(1000, "twice", 0);
  EXPECT_TRUE(tablesHold());
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  const int32_t total = vla.currentTotal;
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(),
            reportText("Attempt to free an invalid pointer.", "velmo_free", nullptr, block));
  EXPECT_EQ(vla.currentTotal, total);
}

TEST_F(level1, foreignPointersAreReportedWithoutBeingTouched) {
  static char data[64];
  std::vector<char> heap(100, 'h');
  // The first two pointers have at least 32 bytes of their own array in front of them. For data +
  // 3 a header would begin 13 bytes before the array, so the pointer has to be rejected without
  // relying on what lies there.
  for (void* foreign : {static_cast<void*>(data + 32), static_cast<void*>(heap.data() + 50),
                        static_cast<void*>(data + 3)}) {
    const int32_t invalid = vla.invalidFreeCount;
    velmo_free(foreign);
    EXPECT_TRUE(tablesHold());
    EXPECT_EQ(takeErrors(),
              reportText("Attempt to free an invalid pointer.", "velmo_free", nullptr, foreign));
    EXPECT_EQ(vla.invalidFreeCount, invalid + 1);
  }
  // The vector's contents are compared as a whole, so a fill or a tag written around the rejected
  // pointer would show up.
  EXPECT_EQ(heap, std::vector<char>(100, 'h'));
}

TEST_F(level1, freeOfNullOnlyCounts) {
  const int32_t frees = vla.freeCalls;
  const int32_t total = vla.currentTotal;
  velmo_free(nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(vla.freeCalls, frees + 1);
  EXPECT_EQ(vla.currentTotal, total);
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(level1, zeroLengthRequestsAreReported) {
  const int32_t mallocs = vla.mallocCalls;
  EXPECT_EQ(velmo_malloc(0, "none", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(velmo_calloc(0, 4, "none", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(velmo_realloc(nullptr, 0, "none", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  // The reports are collected once after the three calls, so their order is checked too, and each
  // one names the entry point that was called.
  EXPECT_EQ(
      takeErrors(),
      reportText("Attempt to allocate a zero length buffer.", "velmo_malloc", "none", nullptr) +
          reportText("Attempt to allocate a zero length buffer.", "velmo_calloc", "none", nullptr) +
          reportText("Attempt to allocate a zero length buffer.", "velmo_realloc", "none",
                     nullptr));
  // The three calls together raise mallocCalls by one, so the calloc and realloc requests are not
  // booked as mallocs as well.
  EXPECT_EQ(vla.mallocCalls, mallocs + 1);
}

TEST_F(level1, reallocKeepsTheOldBlocksClass) {
  auto* block = static_cast<char*>(velmo_malloc(10, "a", Permanent));
  EXPECT_TRUE(tablesHold());
  std::memcpy(block, "abcdefghij", 10);
  // The sample already contains the block's first 10 bytes, so the later expectations are
  // differences from that state.
  const int32_t permanent = vla.context.permanentBytes;
  const int32_t temporary = vla.context.temporaryBytes;
  const int32_t reallocs = vla.reallocCalls;
  auto* grown = static_cast<char*>(velmo_realloc(block, 50, "b", Temporary));
  EXPECT_TRUE(tablesHold());
  ASSERT_NE(grown, nullptr);
  EXPECT_EQ(vla.reallocCalls, reallocs + 1);
  EXPECT_EQ(std::memcmp(grown, "abcdefghij", 10), 0);
  // The class word still says Permanent although the call passed Temporary. The class total
  // therefore grows by 50 - 10 = 40, and the temporary total does not move.
  EXPECT_EQ(VlaPeek32(grown - 12), static_cast<uint32_t>(Permanent));
  EXPECT_EQ(vla.context.permanentBytes, permanent + 40);
  EXPECT_EQ(vla.context.temporaryBytes, temporary);
  EXPECT_FALSE(registered(block));
  // To size 0: released, null.
  EXPECT_EQ(velmo_realloc(grown, 0, "b", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_FALSE(registered(grown));
  // The sample included 10 bytes, growing added 40 and the release took away 50, which leaves the
  // class 10 below the sample.
  EXPECT_EQ(vla.context.permanentBytes, permanent - 10);
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(level1, reallocOfReleasedForeignOrDamagedBlocksIsRefused) {
  void* released = velmo_malloc(20, "r", 0);
  EXPECT_TRUE(tablesHold());
  auto* damaged = static_cast<char*>(velmo_malloc(20, "r", 0));
  EXPECT_TRUE(tablesHold());
  velmo_free(released);
  EXPECT_TRUE(tablesHold());
  static char foreign[64];
  // Two bytes in front of the user area lies the 'r' of the front tag. Writing it back further
  // down makes the block releasable again.
  damageByte(damaged - 2, 0);
  EXPECT_TRUE(tablesHold());
  const int32_t invalid = vla.invalidFreeCount;
  const int32_t overwrites = vla.overwriteCount;
  EXPECT_EQ(velmo_realloc(released, 40, "caller", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(velmo_realloc(foreign + 32, 40, "caller", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(velmo_realloc(damaged, 40, "caller", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  // The two pointer errors carry the identifier given by the caller, while the damage report does
  // not, and at this level the block has no name of its own to offer.
  EXPECT_EQ(takeErrors(), reportText("Attempt to reallocate an already freed buffer.",
                                     "velmo_realloc", "caller", released) +
                              reportText("Attempt to reallocate an invalid pointer.",
                                         "velmo_realloc", "caller", foreign + 32) +
                              reportText("Memory Overwrite before the beginning of the buffer.",
                                         "velmo_realloc", nullptr, damaged));
  // The released and the foreign pointer count as invalid frees; the damaged block counts as an
  // overwrite instead.
  EXPECT_EQ(vla.invalidFreeCount, invalid + 2);
  EXPECT_EQ(vla.overwriteCount, overwrites + 1);
  EXPECT_TRUE(registered(damaged));
  damageByte(damaged - 2, 'r');
  EXPECT_TRUE(tablesHold());
  velmo_free(damaged);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(level1, reallocThatCannotGetANewBlockKeepsTheOld) {
  auto* block = static_cast<char*>(velmo_malloc(10, "keep", 0));
  EXPECT_TRUE(tablesHold());
  {
    // 5020 is the new block's 5000 bytes plus 20 of overhead. The inner scope ends the refusal
    // before the old block is released.
    refuseRuntime refuse(refuseRuntime::malloc, 5020);
    EXPECT_EQ(velmo_realloc(block, 5000, "keep", 0), nullptr);
    EXPECT_TRUE(tablesHold());
  }
  // A null result here does not mean the old block is gone: the caller still owns it and must
  // release it. Running out of memory also writes no report.
  EXPECT_TRUE(registered(block));
  EXPECT_EQ(takeErrors(), "");
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
}

TEST_F(level1, callocZeroesTheWholeArea) {
  const int32_t callocs = vla.callocCalls;
  auto* block = static_cast<unsigned char*>(velmo_calloc(7, 10, "zero", 0));
  EXPECT_TRUE(tablesHold());
  // Areas of this size from velmo_malloc are filled with 0xFE, so zeroes here show that calloc's
  // clearing has the last word. The size word holds the product, 7 * 10 = 70.
  EXPECT_TRUE(allBytes(block, 70, 0));
  EXPECT_EQ(VlaPeek32(block - 16), 70u);
  EXPECT_EQ(vla.callocCalls, callocs + 1);
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
  // 65536 * 65537 is 2^32 + 65536. Cut to 32 bits it would look like a modest request for 65536
  // bytes, so the product has to be refused before it is used as a size.
  EXPECT_EQ(velmo_calloc(65536, 65537, "zero", 0), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), "");
}

TEST_F(level1, osreallocHandsBackACLibraryBlock) {
  auto* block = static_cast<char*>(velmo_malloc(40, "os", NonStandard));
  EXPECT_TRUE(tablesHold());
  std::memcpy(block, "forty bytes of text forty bytes of text!", 40);
  const int32_t nonStandard = vla.context.nonStandardBytes;
  const int32_t reallocs = vla.reallocCalls;
  auto* plain = static_cast<char*>(velmo_osrealloc(block));
  EXPECT_TRUE(tablesHold());
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(std::memcmp(plain, "forty bytes of text forty bytes of text!", 40), 0);
  // The 40 bytes leave their class because the result is no longer tracked. From here on it
  // belongs to the C library and has to go to std::free, not to velmo_free.
  EXPECT_EQ(vla.context.nonStandardBytes, nonStandard - 40);
  EXPECT_EQ(vla.reallocCalls, reallocs + 1);
  EXPECT_FALSE(registered(block));
  std::free(plain);
  EXPECT_EQ(velmo_osrealloc(nullptr), nullptr);
  EXPECT_TRUE(tablesHold());
  // The tracked block was given up by the first call, so a second one is refused. The report names
  // velmo_realloc as the function and has no identifier, since this entry point takes none; a null
  // pointer passes without any report.
  EXPECT_EQ(velmo_osrealloc(block), nullptr);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), reportText("Attempt to reallocate an already freed buffer.",
                                     "velmo_realloc", nullptr, block));
}

TEST_F(level1, failedReleaseIsListedWithLengthZero) {
  static char foreign[64];
  vla.printFlag = 1;
  testing::internal::CaptureStdout();
  velmo_free(foreign + 32);
  EXPECT_TRUE(tablesHold());
  const std::string text = testing::internal::GetCapturedStdout();
  vla.printFlag = 0;
  char expected[200];
  const uintptr_t at = reinterpret_cast<uintptr_t>(foreign + 32);
  // The expected row is built after the call because it shows the row counter and the totals as
  // the release left them.
  std::snprintf(expected, sizeof expected,
                " 0X%016" PRIXPTR " %7u 00000000 0X%016" PRIXPTR " free  %9i %9i lcl (null)\n", at,
                vla.rowCount, at, vla.maximumTotal, vla.currentTotal);
  // Comparing just the end of the captured output leaves room for other text in front of the row.
  EXPECT_EQ(text.substr(text.size() - std::strlen(expected)), expected);
  takeErrors();
}

TEST_F(level1, listingWithoutLengthTakesTheUserSizeOfALiveBlock) {
  void* block = velmo_malloc(300, "row", 0);
  EXPECT_TRUE(tablesHold());
  testing::internal::CaptureStdout();
  vlalcprinta(block, 0, 3, "row");
  EXPECT_TRUE(tablesHold());
  const std::string text = testing::internal::GetCapturedStdout();
  // With a length of 0 the listing takes the size from the live block's header: 300 is 0x12c. At
  // level 0 the same call keeps the zero it was given.
  EXPECT_NE(text.find(" 0x00012c "), std::string::npos) << text;
  velmo_free(block);
  EXPECT_TRUE(tablesHold());
}

TEST_F(level1, growArrayUpdatesOnlyOnSuccess) {
  void* array = nullptr;
  int32_t count = 0;
  // Starting from a null array and a count of 0 works like a first allocation: 4 elements of 8
  // bytes, 32 bytes in total.
  ASSERT_EQ(velmo_grow_array(&array, &count, 8, 4, "grow", 0), 0);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(count, 4);
  std::memset(array, 1, 32);
  ASSERT_EQ(velmo_grow_array(&array, &count, 8, 100, "grow", 0), 0);
  EXPECT_TRUE(tablesHold());
  // The fourth argument is an increment, not a new count: 4 + 100 = 104 elements. The 32 bytes
  // written before must survive the move.
  EXPECT_EQ(count, 104);
  EXPECT_TRUE(allBytes(array, 32, 1));
  void* kept = array;
  {
    refuseRuntime refuse(refuseRuntime::malloc, 0, 1);
    EXPECT_EQ(velmo_grow_array(&array, &count, 8, 1000, "grow", 0), 1);
    EXPECT_TRUE(tablesHold());
  }
  // After a failure both the pointer and the count still describe the old array, so the caller can
  // go on using it and can release it.
  EXPECT_EQ(array, kept);
  EXPECT_EQ(count, 104);
  // The new count would be 104 + 65536 = 65640 elements of 65536 bytes, more than 32 bits can
  // hold. Cut short it would read as 6815744 bytes, so the call has to fail instead.
  EXPECT_EQ(velmo_grow_array(&array, &count, 0x10000, 0x10000, "grow", 0), 1);
  EXPECT_TRUE(tablesHold());
  velmo_free(array);
  EXPECT_TRUE(tablesHold());
  EXPECT_EQ(takeErrors(), "");
}
