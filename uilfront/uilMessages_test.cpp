// Rewriting uil's location lines: only a location in the merged file that
// the map covers changes, and only its line number and file name.
#include "uilfront/uilMessages.h"

#include <gtest/gtest.h>

namespace {

// Checks that location lines are rewritten through a small line map and that other text passes
// byte for byte. The two rewriting tests parse a map, build a mergedFile from it with a name test
// and a line numbering, and compare rewriteUilLine's result with the expected line. The last test
// calls the parser and the formatter directly, without a map.
struct rewriteCase {
  const char* line;
  const char* expected;
};

TEST(uilMessages, rewritesLocationsInTheMergedFileOnly) {
  std::string error;
  std::optional<std::vector<lineMapRecord>> records = parseLineMap(
      "fendro-linemap 1\n1 1 1 /src/main.uil\n4 2 1 /src/sub/panel.uil\n6 3 0 /src/main.uil\n",
      error);
  ASSERT_TRUE(records.has_value()) << error;
  const lineMapIndex map(std::move(*records));
  // Empty text has no long lines, so uil's numbers reach the map unchanged. merged holds a
  // reference to map, which must outlive it.
  const mergedFile merged{map, [](std::string_view name) { return name == "/b/app.uil"; },
                          uilLineNumbers::ofText("")};
  const rewriteCase cases[] = {
      // the two layouts uil prints
      {"\t\t line: 5  file: /b/app.uil", "\t\t line: 3  file: /src/sub/panel.uil"},
      {"\t\t line: 5  position: 12  file: /b/app.uil",
       "\t\t line: 3  position: 12  file: /src/sub/panel.uil"},
      {"\t\t line: 2  file: /b/app.uil", "\t\t line: 2  file: /src/main.uil"},
      {"\t\t line: 9  file: /b/app.uil", "\t\t line: 3  file: /src/main.uil"},
      // another file, or a line the map does not cover, stays
      {"\t\t line: 5  file: /b/other.uil", "\t\t line: 5  file: /b/other.uil"},
      {"\t\t line: 0  file: /b/app.uil", "\t\t line: 0  file: /b/app.uil"},
      // what only looks like a location stays
      {"\t line: 5  file: /b/app.uil", "\t line: 5  file: /b/app.uil"},
      {"line: 5  file: /b/app.uil", "line: 5  file: /b/app.uil"},
      {"\t\t line: 5 file: /b/app.uil", "\t\t line: 5 file: /b/app.uil"},
      {"\t\t line: x  file: /b/app.uil", "\t\t line: x  file: /b/app.uil"},
      {"\t\t line: -5  file: /b/app.uil", "\t\t line: -5  file: /b/app.uil"},
      {"\t\t line: 5  position: x  file: /b/app.uil",
       "\t\t line: 5  position: x  file: /b/app.uil"},
      {"\t\t line: 5  file: ", "\t\t line: 5  file: "},
      // the other lines of a message
      {"Error: unexpected SEMICOLON token seen - parsing resumes after \";\"",
       "Error: unexpected SEMICOLON token seen - parsing resumes after \";\""},
      {"\t  value b : ;", "\t  value b : ;"},
      {"", ""},
  };
  for (const rewriteCase& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.expected, rewriteUilLine(c.line, merged));
  }
}

TEST(uilMessages, linesAfterALongLineAreFoundAtTheirOwnLine) {
  std::string error;
  std::optional<std::vector<lineMapRecord>> records =
      parseLineMap("fendro-linemap 1\n1 1 1 /src/main.uil\n3 7 1 /src/sub.uil\n", error);
  ASSERT_TRUE(records.has_value()) << error;
  const lineMapIndex map(std::move(*records));
  // Merged line 2 is 300 characters: uil counts it as its lines 2 to 4.
  const mergedFile merged{map, [](std::string_view name) { return name == "app.uil"; },
                          uilLineNumbers::ofText("a\n" + std::string(300, 'x') + "\nb\nc\n")};
  EXPECT_EQ("\t\t line: 2  file: /src/main.uil",
            rewriteUilLine("\t\t line: 4  file: app.uil", merged));
  EXPECT_EQ("\t\t line: 7  file: /src/sub.uil",
            rewriteUilLine("\t\t line: 5  file: app.uil", merged));
  EXPECT_EQ("\t\t line: 8  file: /src/sub.uil",
            rewriteUilLine("\t\t line: 6  file: app.uil", merged));
}

TEST(uilMessages, aFileNameMayHoldAnything) {
  // The first "  file: " after the number starts the name, so the second one is part of it.
  std::optional<uilLocation> location = parseLocationLine("\t\t line: 7  file: a  file: b.uil");
  ASSERT_TRUE(location.has_value());
  EXPECT_EQ(7, location->line);
  EXPECT_EQ("", location->position);
  EXPECT_EQ("a  file: b.uil", location->file);
  EXPECT_EQ("\t\t line: 8  position: 3  file: x y", formatLocationLine(8, "  position: 3", "x y"));
}

}  // namespace
