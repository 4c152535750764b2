// Paths as words of a Make rule, the way Make and Ninja read them back.
#include "merge/dependencyFile.h"

#include <gtest/gtest.h>

namespace {

TEST(makeWord, escapesWhatMakeAndNinjaWouldSplitOn) {
  struct row {
    const char* path;
    const char* word;
  };
  const row rows[] = {
      {"/src/ui/main.uil", "/src/ui/main.uil"}, {"/src/my ui/a b.uil", "/src/my\\ ui/a\\ b.uil"},
      {"/src/#1.uil", "/src/\\#1.uil"},         {"/src/$HOME.uil", "/src/$$HOME.uil"},
      {"/src/a\\ b", "/src/a\\\\\\ b"},      // a backslash before a space is doubled
      {"/src/a\\\\#", "/src/a\\\\\\\\\\#"},  // two before "#": four, then the escape
      {"/src/a\\b:c%d", "/src/a\\b:c%d"},    // other backslashes stay as they are
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    std::optional<std::string> word = makeWord(r.path);
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(r.word, *word);
  }
  EXPECT_FALSE(makeWord("/src/a\nb.uil").has_value());
}

TEST(dependencyRule, namesTheTargetThenEveryFileOnOneLine) {
  EXPECT_EQ("/b/app.uil: /s/main.uil /s/sub/a\\ b.uil\n",
            dependencyRule("/b/app.uil", {"/s/main.uil", "/s/sub/a b.uil"}).value());
  EXPECT_EQ("/b/app.uil:\n", dependencyRule("/b/app.uil", {}).value());
  EXPECT_FALSE(dependencyRule("/b/app.uil", {"/s/bad\nname"}).has_value());
}

}  // namespace
