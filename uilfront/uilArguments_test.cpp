// Which of uil's arguments is the file compiled, and where its map is.
#include "uilfront/uilArguments.h"

#include <gtest/gtest.h>

namespace {

struct sourceCase {
  std::vector<std::string> args;
  const char* source;  ///< nullptr: none
};

TEST(uilArguments, findsTheFileBeingCompiled) {
  const sourceCase cases[] = {
      {{"-o", "app.uid", "app.uil"}, "app.uil"},
      {{"app.uil", "-o", "app.uid"}, "app.uil"},
      // option values are never the source
      {{"-o", "x.uil", "-v", "list.uil", "-wmd", "motif.wmd", "b.uil"}, "b.uil"},
      // options of one word, and -I with its folder attached
      {{"-m", "-s", "-w", "-Iinc", "/abs/app.uil"}, "/abs/app.uil"},
      // uil compiles the first file and ignores the others
      {{"first.uil", "second.uil"}, "first.uil"},
      {{}, nullptr},
      {{"-o", "app.uid"}, nullptr},
      {{"-o"}, nullptr},
  };
  for (const sourceCase& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::optional<std::string> found = findUilSource(c.args);
    if (c.source == nullptr) {
      EXPECT_FALSE(found.has_value());
    } else {
      EXPECT_EQ(c.source, found.value_or("(none)"));
    }
  }
}

TEST(uilArguments, theMapSitsBesideTheMergedFile) {
  const std::pair<const char*, const char*> cases[] = {
      {"build/app.uil", "build/app.linemap"},
      {"app.UIL", "app.linemap"},
      {"/b/app.merged.uil", "/b/app.merged.linemap"},
      {"/b/app", "/b/app.linemap"},
      {"/b.d/app", "/b.d/app.linemap"},
      {"/b/.uil", "/b/.uil.linemap"},
  };
  for (const auto& [merged, map] : cases) {
    EXPECT_EQ(map, defaultLineMapPath(merged)) << merged;
  }
}

}  // namespace
