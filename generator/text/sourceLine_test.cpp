// The generator's line reading: the 119-character limit and the line ends.
#include "generator/text/sourceLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

struct readResult {
  std::vector<std::string> lines;
  bool failedAtEnd;
};

readResult readAll(const std::string& source) {
  std::istringstream in(source);
  readResult result;
  std::string line;
  while (readSourceLine(in, line)) {
    result.lines.push_back(line);
  }
  result.failedAtEnd = in.fail();
  EXPECT_TRUE(line.empty()) << "a failed read hands out a line";
  return result;
}

TEST(readSourceLine, linesAndLineEnds) {
  using lines = std::vector<std::string>;
  // clang-format off
  struct lineCase { const char* what; std::string source; lines expected; };
  const lineCase cases[] = {
      {"empty input", "", {}},
      {"one empty line", "\n", {""}},
      {"last line without line end", "a\nb", {"a", "b"}},
      {"blank lines stay", "a\n\n\nb\n", {"a", "", "", "b"}},
      {"carriage return before line feed is not part of the line", "a\r\nb\r\n", {"a", "b"}},
      {"lone carriage return is a character", "a\rb\n", {"a\rb"}},
      {"119 characters are read whole", std::string(119, 'x') + "\nnext\n",
       {std::string(119, 'x'), "next"}},
      {"119 characters and CRLF", std::string(119, 'x') + "\r\nnext\n",
       {std::string(119, 'x'), "next"}},
      {"119 characters at the end of the input", std::string(119, 'x'), {std::string(119, 'x')}},
      {"120 characters end the reading there", "first\n" + std::string(120, 'x') + "\nnext\n",
       {"first"}},
      {"120 characters at the end of the input", std::string(120, 'x'), {}},
      {"a long line ends it too", std::string(500, 'x') + "\nnext\n", {}},
      {"119 characters and a lone carriage return", std::string(119, 'x') + "\rb\n", {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    readResult result = readAll(c.source);
    EXPECT_EQ(c.expected, result.lines);
    EXPECT_TRUE(result.failedAtEnd);
  }
}

TEST(readSourceLine, staysFailedAfterALineTooLong) {
  std::istringstream in(std::string(120, 'x') + "\nnext\n");
  std::string line;
  EXPECT_FALSE(readSourceLine(in, line));
  EXPECT_TRUE(in.fail());
  EXPECT_FALSE(in.eof());
  EXPECT_FALSE(readSourceLine(in, line));
  EXPECT_FALSE(readSourceLine(in, line));

  // A line too long at the end of the input leaves the input not ended
  // either: it was not read to its end.
  for (std::string source :
       {std::string(120, 'x'), std::string(119, 'x') + "\r", std::string(300, 'x')}) {
    std::istringstream last(source);
    EXPECT_FALSE(readSourceLine(last, line));
    EXPECT_TRUE(last.fail());
    EXPECT_FALSE(last.eof()) << source.size();
  }
}

}  // namespace
