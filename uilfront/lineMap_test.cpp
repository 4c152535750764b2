// The line map as the merge writes it: lookups across markers, dropped
// lines, generated blocks and empty runs, and the texts that are no map.
#include "uilfront/lineMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kTestData = FENDRO_SOURCE_DIR "/uilfront/testdata/";

struct locateCase {
  long long line;
  const char* path;  ///< nullptr: no location
  long long sourceLine;
};

void expectLocations(const lineMap& map, std::initializer_list<locateCase> cases) {
  for (const locateCase& c : cases) {
    SCOPED_TRACE(c.line);
    std::optional<sourceLocation> found = map.locate(c.line);
    if (c.path == nullptr) {
      EXPECT_FALSE(found.has_value());
      continue;
    }
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(c.path, found->path);
    EXPECT_EQ(c.sourceLine, found->line);
  }
}

TEST(lineMap, locatesEveryKindOfRun) {
  std::string error;
  std::optional<lineMap> map = readLineMapFile(kTestData + "merged.linemap", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map, {
                            // outside the map
                            {0, nullptr, 0},
                            {-4, nullptr, 0},
                            // the main file's first lines, one by one
                            {1, "/src/ui/main.uil", 1},
                            {2, "/src/ui/main.uil", 2},
                            // the begin marker points at the include statement
                            {3, "/src/ui/main.uil", 3},
                            // the included file, whose module line was dropped, from its line 2
                            {4, "/src/ui/sub/panel.uil", 2},
                            {5, "/src/ui/sub/panel.uil", 3},
                            // the end marker, then the main file again after its include
                            {6, "/src/ui/main.uil", 3},
                            {7, "/src/ui/main.uil", 4},
                            {19, "/src/ui/main.uil", 16},
                            // a generated block: every line at the object's header line, in a
                            // handler file whose name holds a space
                            {20, "/src/ui/forms/dialog handlers.uil", 12},
                            {24, "/src/ui/forms/dialog handlers.uil", 12},
                            // escaped backslash and line end in a path
                            {25, "/src/ui/odd\\name\nx.uil", 9},
                            // the closing line, and anything past the end, at the last record
                            {27, "/src/ui/main.uil", 30},
                            {1000, "/src/ui/main.uil", 30},
                        });
}

TEST(lineMap, aRunWithoutLinesGivesWayToTheNextRecord) {
  std::string error;
  std::optional<lineMap> map = readLineMapFile(kTestData + "empty_run.linemap", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map,
                  {{2, "/src/main.uil", 1}, {3, "/src/main.uil", 1}, {4, "/src/main.uil", 2}});
}

TEST(lineMap, aLastLineWithoutLineEndIsARecord) {
  std::string error;
  std::optional<lineMap> map = lineMap::parse("fendro-linemap 1\n5 7 1 /a b", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map, {{4, nullptr, 0}, {6, "/a b", 8}});
}

TEST(lineMap, aHeaderAloneMapsNothing) {
  std::string error;
  std::optional<lineMap> map = lineMap::parse("fendro-linemap 1\n", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map, {{1, nullptr, 0}});
}

TEST(lineMap, lookupsNeverOverflow) {
  std::string error;
  std::optional<lineMap> map =
      lineMap::parse("fendro-linemap 1\n1 9223372036854775806 1 /a\n", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map, {{2, "/a", 9223372036854775807}, {3, nullptr, 0}});
}

struct refusedCase {
  const char* text;
  const char* error;
};

TEST(lineMap, refusesWhatIsNoMap) {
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
    SCOPED_TRACE(c.text);
    std::string error;
    EXPECT_FALSE(lineMap::parse(c.text, error).has_value());
    EXPECT_EQ(c.error, error);
  }
}

TEST(lineMap, filesThatCannotBeReadAreReported) {
  std::string error;
  EXPECT_FALSE(readLineMapFile(kTestData + "no-such.linemap", error).has_value());
  EXPECT_EQ("No such file or directory", error);
  EXPECT_FALSE(readLineMapFile(kTestData, error).has_value());
  EXPECT_EQ("Is a directory", error);
}

}  // namespace
