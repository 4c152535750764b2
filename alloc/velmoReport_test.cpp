// The allocation report and the usage report at level 2.
#include <regex>
#include <string>

#include "alloc/testing/allocTestSupport.h"
#include "tests/support/tempTree.h"

namespace {

// Creates and releases a few blocks under known identifiers, writes a report into a temporary tree
// and searches the text for exact rows. The searches target whole column layouts, so a changed
// width or heading in the report code shows up here. Identifier statistics are process-wide, which
// is why the tests look for their own names instead of comparing complete files. Blocks still held
// are released after the checks, because a release before the report would change the byte
// columns.
size_t count(const std::string& text, const std::string& piece) {
  size_t n = 0;
  for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1)) {
    ++n;
  }
  return n;
}

}  // namespace

using velmoReport = allocTest;

TEST_F(velmoReport, identifierRowsInNameOrderWithLongNamesOnTheirOwnLine) {
  // The last argument is the memory class, so the sizes must land in different columns: 0 in Temp,
  // 1 in Perm, 2 in Non Std. The null identifier is booked to the NULL record.
  void* a = velmo_malloc(100, "zz-last", 0);
  void* b = velmo_malloc(30, "aa-first", 1);
  void* c = velmo_malloc(7, "an-identifier-of-many-letters", 2);
  void* d = velmo_malloc(5, nullptr, 0);
  tempTree tree;
  ASSERT_EQ(velmo_alloc_report(tree.at("r.txt").c_str()), 0);
  const std::string report = tree.read("r.txt");
  // Rows in name order, NULL first; a name of more than 14 characters on its
  // own line, its numbers on the next after 22 spaces.
  const char* const rows[] = {
      "   1. NULL            ",
      ". aa-first            1      0      0      0          0      30       0\n",
      ". an-identifier-of-many-letters\n"
      "                          1      0      0      0          0       0       7\n",
      ". zz-last             1      0      0      0        100       0       0\n",
  };
  // Starting at the column heading keeps text from earlier sections out of the search.
  size_t at = report.find("      Temp    Perm Non Std\n");
  ASSERT_NE(at, std::string::npos) << report;
  for (const char* row : rows) {
    SCOPED_TRACE(row);
    const size_t found = report.find(row, at);
    ASSERT_NE(found, std::string::npos) << report;
    at = found;
  }
  EXPECT_EQ(report.find("\f   VELMO Dynamic Memory Allocation Report\n"), 0u);
  velmo_free(a);
  velmo_free(b);
  velmo_free(c);
  velmo_free(d);
}

TEST_F(velmoReport, errorSectionsAfterAnInvalidRelease) {
  void* block = velmo_malloc(10, "broken", 0);
  velmo_free(block);
  // This second release is the error under test. The released small block keeps its name handle,
  // so the error can still be booked to "broken".
  velmo_free(block);
  takeErrors();
  tempTree tree;
  ASSERT_EQ(velmo_alloc_report(tree.at("r.txt").c_str()), 0);
  const std::string report = tree.read("r.txt");
  EXPECT_NE(report.find("\n   Error Summary by Identifier\n\n"
                        "      Identifier                  Errors   \n"
                        "                            overwrite  free \n"),
            std::string::npos)
      << report;
  // The 21 spaces are 8 that pad the name to 14, 2 after it, 7 before the figures and 4 that pad
  // the 0 to five columns.
  EXPECT_NE(report.find(". broken" + std::string(21, ' ') + "0      1\n"), std::string::npos)
      << report;

  ASSERT_EQ(velmo_alloc_usage_report(tree.at("u.txt").c_str()), 0);
  const std::string usage = tree.read("u.txt");
  EXPECT_EQ(
      usage.find("\f Usage of Memory by Identifier\n\n Temp     Perm     NonStd   Identifier\n"),
      0u)
      << usage;
  EXPECT_NE(usage.find("\n   Error Summary by Identifier\n\noverwrite     free               "
                       "Identifier\n"),
            std::string::npos)
      << usage;
  EXPECT_NE(usage.find("       0        1           broken\n"), std::string::npos) << usage;
  // Usage rows show only identifiers that hold bytes.
  EXPECT_EQ(usage.find("  broken\n"), usage.find("           broken\n") + 9);
}

TEST_F(velmoReport, usageRowsShowHeldBytes) {
  void* block = velmo_malloc(64, "holder", 1);
  tempTree tree;
  ASSERT_EQ(velmo_alloc_usage_report(tree.at("u.txt").c_str()), 0);
  EXPECT_NE(tree.read("u.txt").find("\n       0       64        0  holder\n"), std::string::npos)
      << tree.read("u.txt");
  velmo_free(block);
}

TEST_F(velmoReport, reportsAreAppended) {
  tempTree tree;
  const std::string path = tree.at("r.txt");
  ASSERT_EQ(velmo_alloc_report(path.c_str()), 0);
  const std::string first = tree.read("r.txt");
  ASSERT_EQ(velmo_alloc_report(path.c_str()), 0);
  const std::string both = tree.read("r.txt");
  EXPECT_EQ(both.substr(0, first.size()), first);
  // The second report must begin with its form feed exactly where the first one ended.
  EXPECT_EQ(both[first.size()], '\f');
  EXPECT_EQ(count(both, "\f   VELMO Dynamic Memory Allocation Report"), 2u);
}

TEST_F(velmoReport, unopenableFileIsReported) {
  EXPECT_EQ(velmo_alloc_report("/nonexistent-directory/report.txt"), 1);
  EXPECT_EQ(velmo_alloc_usage_report("/nonexistent-directory/report.txt"), 1);
  // Both calls are expected to name velmo_alloc_report, because the shared open helper reports
  // under that one routine.
  const std::string one =
      reportText("Unable to open report file.", "velmo_alloc_report", nullptr, nullptr);
  EXPECT_EQ(takeErrors(), one + one);
}

TEST_F(velmoReport, smallAllocationSummaryFollowsTheSettings) {
  void* block = velmo_malloc(10, "arena", 0);
  tempTree tree;
  ASSERT_EQ(velmo_alloc_report(tree.at("r.txt").c_str()), 0);
  const std::string report = tree.read("r.txt");
  EXPECT_NE(report.find("      Slab size (elements):   500\n\n   Small Allocation Summary\n"),
            std::string::npos)
      << report;
  // With a granularity of 16, the second arena covers sizes 17 to 32; its counts are left open in
  // the pattern.
  EXPECT_TRUE(std::regex_search(report, std::regex("\n       17    32    +\\d+ +\\d+     +\\d+ ")))
      << report;
  velmo_free(block);
}
