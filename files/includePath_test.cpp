// Opening include files: the drive and colon rules, the direct attempt and
// the -I directories in order.
#include "files/includePath.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/support/tempTree.h"

namespace {

class includePathTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_.write("A/both.uil", "A\n");
    tree_.write("B/both.uil", "B\n");
    tree_.write("B/onlyB.uil", "onlyB\n");
    tree_.write("lib/forms.uil", "forms\n");
    tree_.write("here.uil", "here\n");
    tree_.write("A/here.uil", "A here\n");
    tree_.write("A/sub/deep.uil", "deep\n");
    directories_ = {tree_.at("A"), tree_.at("B") + "/"};
  }

  // The first line of the file opened for name ("" when nothing opened).
  std::string open(const std::string& name, std::string& path) {
    openedFile file = openIncludeFile(name, directories_, path);
    if (file.descriptor < 0) {
      return "";
    }
    char bytes[64];
    ssize_t got = read(file.descriptor, bytes, sizeof bytes);
    close(file.descriptor);
    std::string text(bytes, got > 0 ? static_cast<std::size_t>(got) : 0);
    return text.substr(0, text.find('\n') + 1);
  }

  tempTree tree_;
  includeDirectories directories_;
};

TEST_F(includePathTest, theFirstDirectoryInOrderWins) {
  std::string path;
  EXPECT_EQ("A\n", open("both.uil", path));
  EXPECT_EQ(tree_.at("A") + "/both.uil", path);
  // a directory that ends in "/" gives two separators, tried as they stand
  EXPECT_EQ("onlyB\n", open("onlyB.uil", path));
  EXPECT_EQ(tree_.at("B") + "//onlyB.uil", path);
}

TEST_F(includePathTest, theNameItselfWinsOverTheDirectories) {
  std::string path;
  std::string name = tree_.at("here.uil");
  EXPECT_EQ("here\n", open(name, path));
  EXPECT_EQ(name, path);
}

TEST_F(includePathTest, colonRuleReplacesTheFirstColonFromTheThirdCharacter) {
  std::string path;
  EXPECT_EQ("deep\n", open("sub:deep.uil", path));
  EXPECT_EQ(tree_.at("A") + "/sub/deep.uil", path);
  // not found: the path holds the name after the rule
  EXPECT_EQ("", open("ab:c:d", path));
  EXPECT_EQ("ab/c:d", path);
  EXPECT_EQ("", open(":x:y", path));
  EXPECT_EQ(":x/y", path);
  EXPECT_EQ("", open("a:", path));
  EXPECT_EQ("a:", path);
}

TEST_F(includePathTest, driveRuleOpensTheNameUnchangedAndNeverSearches) {
  tree_.write("A/C:x.uil", "drive\n");
  std::string path;
  EXPECT_EQ("", open("C:x.uil", path));
  EXPECT_EQ("C:x.uil", path);
}

TEST_F(includePathTest, directoriesAndEmptyNamesNeverOpen) {
  std::string path;
  EXPECT_EQ("", open("", path));
  EXPECT_EQ("", path);
  EXPECT_EQ("", open("sub", path));  // A/sub is a directory
  directories_ = {""};
  EXPECT_EQ("", open("", path));
  // "-I" alone: the candidate is a path from the root
  EXPECT_EQ("here\n", open(tree_.at("here.uil").substr(1), path));
  EXPECT_EQ(tree_.at("here.uil"), path);
}

}  // namespace
