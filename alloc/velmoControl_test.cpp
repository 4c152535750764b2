// The host's query and set calls, and the listing rows.
#include <cinttypes>
#include <cstring>

#include "alloc/testing/allocTestSupport.h"

namespace {

// Drives the query, set and listing calls through a fixture and compares captured standard output
// with rows built here. The expected rows take the maximum and current totals from vla when they
// are built, so the allocator must not serve or release a block between the listing and the
// comparison. Tests that overwrite the row count or the system allocator hook put it back, because
// that state is process-wide.
std::string row(uintptr_t address, uint32_t count, const char* length, uintptr_t end,
                const char* type, const char* mark, const char* identifier) {
  char text[300];
  std::snprintf(text, sizeof text, " 0X%016" PRIXPTR " %7u %s 0X%016" PRIXPTR " %s %9i %9i %s %s\n",
                address, count, length, end, type, vla.maximumTotal, vla.currentTotal, mark,
                identifier);
  return text;
}

const char kHeading[] =
    "\f\n      Start   count   length        end  type   mem max   current     identifier\n\n";

int busySeen = -1;
// Takes the place of the C library's malloc, so that the busy flag is read in the middle of a
// request.
void* noteBusy(size_t bytes) {
  busySeen = velmo_alloc_query(3);
  return std::malloc(bytes);
}

}  // namespace

using velmoControl = allocTest;

TEST_F(velmoControl, queryAndSet) {
  EXPECT_EQ(velmo_alloc_query(0), -1);
  EXPECT_EQ(velmo_alloc_query(4), -1);
  EXPECT_EQ(velmo_alloc_query(2), 1);
  EXPECT_EQ(velmo_alloc_query(3), 0);
  EXPECT_EQ(velmo_alloc_set(2, 5), 2);
  EXPECT_EQ(velmo_alloc_query(2), 1);
  EXPECT_EQ(velmo_alloc_set(1, 5), 5);
  EXPECT_EQ(velmo_alloc_query(1), 5);
}

TEST_F(velmoControl, busyFlagIsSetInsideAnEntryPoint) {
  vla.runtimeMalloc = &noteBusy;
  void* block = velmo_malloc(5000, "busy", 0);
  vla.runtimeMalloc = &std::malloc;
  EXPECT_EQ(busySeen, 1);
  EXPECT_EQ(velmo_alloc_query(3), 0);
  velmo_free(block);
}

TEST_F(velmoControl, rowsWithTheHeadingEveryFiftyFiveRows) {
  const uint32_t saved = vla.rowCount;
  // The heading is due when the count before the row is a multiple of 55: 54 prints as row 55
  // without it, while 55 gets it and prints as 56.
  vla.rowCount = 54;
  testing::internal::CaptureStdout();
  vlalcprinta(reinterpret_cast<void*>(0x1234), 0x40, 0, "id");
  vlalcprinta(reinterpret_cast<void*>(0xABC0), 65, 1, nullptr);
  vla.rowCount = 109;
  vlalcprinta(nullptr, 0, 2, "x");
  vla.rowCount = 110;
  vlalcprinta(reinterpret_cast<void*>(0x10), 1, 3, "y");
  const std::string text = testing::internal::GetCapturedStdout();
  // 0xABC0 with 65 bytes ends at 0xAC00, and 65 is above the threshold of 64, so the lcl mark
  // stays blank. A zero length prints without 0x, and its end equals its start.
  EXPECT_EQ(text, row(0x1234, 55, "0x000040", 0x1273, " malc", "lcl", "id") + kHeading +
                      row(0xABC0, 56, "0x000041", 0xAC00, " calc", "   ", "(null)") +
                      row(0, 110, "00000000", 0, " ralc", "lcl", "x") + kHeading +
                      row(0x10, 111, "0x000001", 0x10, "free ", "lcl", "y"));
  vla.rowCount = saved;
}

TEST_F(velmoControl, typeNames) {
  const std::pair<int, const char*> types[] = {
      {0, " malc"},  {1, " calc"},  {2, " ralc"},  {3, "free "}, {5, " ialc"},  {6, "ifree"},
      {11, "rfree"}, {13, " new "}, {14, "delet"}, {4, " ????"}, {-1, " ????"}, {99, " ????"}};
  for (const auto& [type, name] : types) {
    SCOPED_TRACE(type);
    testing::internal::CaptureStdout();
    vlalcprinta(reinterpret_cast<void*>(0x100), 200, type, "t");
    const std::string text = testing::internal::GetCapturedStdout();
    // The end is inclusive: 0x100 plus 200 bytes less one is 0x1C7.
    EXPECT_NE(text.find(std::string(" 0X00000000000001C7 ") + name + " "), std::string::npos)
        << text;
  }
}
