// The text of a line map: what reads back, and the texts that are no map.
#include "files/lineMapFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The records cover what could get lost between writer and reader: a space, a backslash and a line
// end in the path, two records with the same outLine, and the largest 64-bit source line.
TEST(lineMapFormat, recordsReadBackAsWritten) {
  const std::vector<lineMapRecord> written = {
      {1, 1, 1, "main.uil"},
      {3, 3, 0, "sub dir/panel.uil"},
      {4, 2, 1, "/abs/odd\\name\nx.uil"},
      {4, 9223372036854775807, 0, "../up.uil"},
  };
  // The header is put in by hand because appendLineMapRecord writes records only.
  std::string text = std::string(kLineMapHeader) + "\n";
  for (const lineMapRecord& r : written) {
    appendLineMapRecord(text, r.outLine, r.sourceLine, r.step, r.path);
  }
  // Comparing the text itself catches a mistake that writer and reader share, which the round trip
  // alone would let through.
  EXPECT_EQ(
      "fendro-linemap 1\n1 1 1 main.uil\n3 3 0 sub dir/panel.uil\n"
      "4 2 1 /abs/odd\\\\name\\nx.uil\n4 9223372036854775807 0 ../up.uil\n",
      text);
  std::string error;
  std::optional<std::vector<lineMapRecord>> read = parseLineMap(text, error);
  // Both checks stop the test on failure, since the loop below dereferences read and indexes it by
  // the size of written.
  ASSERT_TRUE(read.has_value()) << error;
  ASSERT_EQ(written.size(), read->size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    EXPECT_EQ(written[i].outLine, (*read)[i].outLine);
    EXPECT_EQ(written[i].sourceLine, (*read)[i].sourceLine);
    EXPECT_EQ(written[i].step, (*read)[i].step);
    EXPECT_EQ(written[i].path, (*read)[i].path);
  }
}

// A whole map text and the exact message parseLineMap must give for it.
struct refusedCase {
  const char* text;
  const char* error;
};

TEST(lineMapFormat, refusesWhatIsNoMap) {
  const refusedCase cases[] = {
      // the header
      {"", "line 1: not \"fendro-linemap 1\""},
      {"fendro-linemap 2\n", "line 1: not \"fendro-linemap 1\""},
      {"fendro-linemap 1 \n", "line 1: not \"fendro-linemap 1\""},
      {"1 1 1 /a\n", "line 1: not \"fendro-linemap 1\""},
      // the numbers
      {"fendro-linemap 1\n0 1 1 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n1 0 1 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n-1 1 1 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n+1 1 1 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n1x 1 1 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n99999999999999999999 1 1 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n1 1 2 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n1 1 10 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n1  1 1 /a\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      {"fendro-linemap 1\n1 1 1\n", "line 2: not OUTLINE SRCLINE STEP PATH"},
      // the path
      {"fendro-linemap 1\n1 1 1 \n", "line 2: bad path"},
      {"fendro-linemap 1\n1 1 1 /a\\tb\n", "line 2: bad path"},
      {"fendro-linemap 1\n1 1 1 /a\\\n", "line 2: bad path"},
      // the order and the lines between records
      {"fendro-linemap 1\n5 1 1 /a\n4 1 1 /a\n", "line 3: OUTLINE below the one before"},
      {"fendro-linemap 1\n1 1 1 /a\n\n2 1 1 /a\n", "line 3: not OUTLINE SRCLINE STEP PATH"},
  };
  for (const refusedCase& c : cases) {
    // Names the failing text, as all cases share the same two expectations.
    SCOPED_TRACE(c.text);
    // A fresh string for each case keeps an earlier message from satisfying a later comparison.
    std::string error;
    EXPECT_FALSE(parseLineMap(c.text, error).has_value());
    EXPECT_EQ(c.error, error);
  }
}

}  // namespace
