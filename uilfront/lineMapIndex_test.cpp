// The line map as the merge writes it: lookups across markers, dropped
// lines, generated blocks and empty runs.
#include "uilfront/lineMapIndex.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kTestData = FENDRO_SOURCE_DIR "/uilfront/testdata/";

struct locateCase {
  long long line;
  const char* path;  ///< nullptr: no location
  long long sourceLine;
};

std::optional<lineMapIndex> indexOf(std::string_view text, std::string& error) {
  std::optional<std::vector<lineMapRecord>> records = parseLineMap(text, error);
  if (!records) {
    return std::nullopt;
  }
  return lineMapIndex(std::move(*records));
}

void expectLocations(const lineMapIndex& map, std::initializer_list<locateCase> cases) {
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

TEST(lineMapIndex, locatesEveryKindOfRun) {
  std::string error;
  std::optional<lineMapIndex> map = readLineMapFile(kTestData + "merged.linemap", error);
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

TEST(lineMapIndex, aRunWithoutLinesGivesWayToTheNextRecord) {
  std::string error;
  std::optional<lineMapIndex> map = readLineMapFile(kTestData + "empty_run.linemap", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map,
                  {{2, "/src/main.uil", 1}, {3, "/src/main.uil", 1}, {4, "/src/main.uil", 2}});
}

TEST(lineMapIndex, aLastLineWithoutLineEndIsARecord) {
  std::string error;
  std::optional<lineMapIndex> map = indexOf("fendro-linemap 1\n5 7 1 /a b", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map, {{4, nullptr, 0}, {6, "/a b", 8}});
}

TEST(lineMapIndex, aHeaderAloneMapsNothing) {
  std::string error;
  std::optional<lineMapIndex> map = indexOf("fendro-linemap 1\n", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map, {{1, nullptr, 0}});
}

TEST(lineMapIndex, lookupsNeverOverflow) {
  std::string error;
  std::optional<lineMapIndex> map =
      indexOf("fendro-linemap 1\n1 9223372036854775806 1 /a\n", error);
  ASSERT_TRUE(map.has_value()) << error;
  expectLocations(*map, {{2, "/a", 9223372036854775807}, {3, nullptr, 0}});
}

TEST(lineMapIndex, filesThatCannotBeReadAreReported) {
  std::string error;
  EXPECT_FALSE(readLineMapFile(kTestData + "no-such.linemap", error).has_value());
  EXPECT_EQ("No such file or directory", error);
  EXPECT_FALSE(readLineMapFile(kTestData, error).has_value());
  EXPECT_EQ("Is a directory", error);
}

}  // namespace
