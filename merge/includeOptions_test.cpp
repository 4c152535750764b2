// The leading -I options of the command line.
#include "merge/includeOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(readIncludeOptions, leadingOptionsOnly) {
  std::vector<std::string> dirs;
  char prog[] = "fendro", i1[] = "-Iinc", i2[] = "-I", in[] = "x.uil", late[] = "-Ilate",
       lower[] = "-ilower";
  char* none[] = {prog};
  EXPECT_EQ(1, readIncludeOptions(1, none, dirs));
  char* args[] = {prog, i1, i2, in, late};
  // Index 3 is "x.uil": "-Ilate" comes after it and is not collected, while the bare "-I" still
  // adds an empty entry.
  EXPECT_EQ(3, readIncludeOptions(5, args, dirs));
  EXPECT_EQ((std::vector<std::string>{"inc", ""}), dirs);
  char* onlyOptions[] = {prog, i1, i2};
  EXPECT_EQ(3, readIncludeOptions(3, onlyOptions, dirs));
  char* lowerCase[] = {prog, lower, in};
  EXPECT_EQ(1, readIncludeOptions(3, lowerCase, dirs));
  // The call before left two entries in dirs, so this holds only because each call clears the list
  // first.
  EXPECT_TRUE(dirs.empty());
}

}  // namespace
