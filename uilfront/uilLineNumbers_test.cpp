// uil's line numbers of files with long lines, as the real uil counts them
// (a line of L characters and its line end takes L / 131 + 1 lines).
#include "uilfront/uilLineNumbers.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct numberCase {
  long long uilLine;
  long long line;
  long long stretch;
};

TEST(uilLineNumbers, longLinesTakeOneUilLinePerStretch) {
  // Lines 2 (130: one), 3 (131: two), 4 (262: three), 5 short, 6 without a
  // line end (131: one).
  const std::string text = "a\n" + std::string(130, 'x') + "\n" + std::string(131, 'y') + "\n" +
                           std::string(262, 'z') + "\nb\n" + std::string(131, 'w');
  const uilLineNumbers numbers = uilLineNumbers::ofText(text);
  const numberCase cases[] = {
      {0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {3, 3, 0}, {4, 3, 1},   {5, 4, 0},
      {6, 4, 1}, {7, 4, 2}, {8, 5, 0}, {9, 6, 0}, {20, 17, 0},
  };
  for (const numberCase& c : cases) {
    SCOPED_TRACE(c.uilLine);
    const filePlace place = numbers.fileLine(c.uilLine);
    EXPECT_EQ(c.line, place.line);
    EXPECT_EQ(c.stretch, place.stretch);
  }
}

TEST(uilLineNumbers, shortLinesKeepTheirNumbers) {
  const uilLineNumbers numbers = uilLineNumbers::ofText("a\nb\n");
  EXPECT_EQ(5, numbers.fileLine(5).line);
}

}  // namespace
