// The absolute name of a file that opened: its folder as the system
// resolves it, its own name as given.
#include "files/absolutePath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/tempTree.h"

namespace {

TEST(absolutePath, namesTheFileTheSystemOpens) {
  tempTree tree;
  tree.write("sub/deeper/x.uil", "");
  tree.write("sub/b.uil", "");
  std::filesystem::create_directory_symlink("sub/deeper", tree.at("lnk"));
  std::filesystem::create_symlink("sub/b.uil", tree.at("blink.uil"));
  const std::string root = std::filesystem::canonical(tree.path()).string();
  const std::string here = std::filesystem::current_path().string();
  ASSERT_EQ(0, chdir(tree.path().c_str()));
  struct row {
    std::string path;
    std::string named;
  };
  const row rows[] = {
      {"lnk/../b.uil", root + "/sub/b.uil"},  // ".." of the link's target
      {"./sub//b.uil", root + "/sub/b.uil"},
      {"b.uil", root + "/b.uil"},          // a name without a folder
      {"blink.uil", root + "/blink.uil"},  // the last component stays a link
      {root + "/lnk/x.uil", root + "/sub/deeper/x.uil"},
      {"/x.uil", "/x.uil"},
      {"gone/x.uil", root + "/gone/x.uil"},  // no folder to resolve: put behind the current one
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.path);
    EXPECT_EQ(r.named, absolutePath(r.path));
  }
  ASSERT_EQ(0, chdir(here.c_str()));
}

}  // namespace
