// Names as words of a Make rule, the way Make and Ninja both read them
// back, and the names that have no such spelling. The build tools
// themselves read every kind back in tests/buildsystem/depfileNames.sh.
#include "merge/dependencyFile.h"

#include <gtest/gtest.h>

namespace {

TEST(makeWord, escapesWhatMakeAndNinjaWouldSplitOn) {
  struct row {
    const char* name;
    const char* word;
  };
  const row rows[] = {
      {"/src/ui/main.uil", "/src/ui/main.uil"},
      {"/src/my ui/a b.uil", "/src/my\\ ui/a\\ b.uil"},
      {"/src/#1.uil", "/src/\\#1.uil"},
      {"/src/$HOME.uil", "/src/$$HOME.uil"},
      {"/src/a:b/C:x.uil", "/src/a\\:b/C\\:x.uil"},
      {"/src/a\\ b", "/src/a\\\\\\ b"},      // a backslash before a space is doubled
      {"/src/a\\b(c)~d", "/src/a\\b(c)~d"},  // other backslashes stay as they are
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_FALSE(unwritableBecause(r.name).has_value());
    EXPECT_EQ(r.word, makeWord(r.name));
  }
}

TEST(unwritableBecause, namesWhatNoSpellingCarries) {
  struct row {
    const char* name;
    const char* why;
  };
  const row rows[] = {
      {"/src/a\nb.uil", "it holds a line end"},
      {"/src/a\tb.uil", "it holds a tab"},
      {"/src/a\x01.uil", "it holds a control character"},
      {"/src/a;b.uil", "it holds ';'"},
      {"/src/a|b.uil", "it holds '|'"},
      {"/src/a*.uil", "it holds '*'"},
      {"/src/br[a]ce.uil", "it holds '['"},
      {"/src/100%.uil", "it holds '%'"},
      {"/src/a=b.uil", "it holds '='"},
      {"/src/it's.uil", "it holds '''"},
      {"/src/a\\#b", "it holds a backslash before '#'"},
      {"/src/a\\:b", "it holds a backslash before ':'"},
      {"/src/a\\$b", "it holds a backslash before '$'"},
      {"/src/a\\", "it ends in a backslash"},
      {"/src/a:", "it ends in ':'"},
      {"~/out.uil", "it starts with '~'"},
      {"lib(member)", "it ends in ')' and holds '('"},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.name);
    EXPECT_EQ(r.why, unwritableBecause(r.name).value_or("spelled"));
  }
}

TEST(dependencyRule, namesTheTargetThenEveryFileWithAnEmptyRuleOfItsOwn) {
  EXPECT_EQ("app.uil: /s/main.uil /s/sub/a\\ b.uil\n/s/main.uil:\n/s/sub/a\\ b.uil:\n",
            dependencyRule("app.uil", {"/s/main.uil", "/s/sub/a b.uil"}));
  EXPECT_EQ("/b/app.uil:\n", dependencyRule("/b/app.uil", {}));
}

}  // namespace
