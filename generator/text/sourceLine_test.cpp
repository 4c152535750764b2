// The generator's line reading: the 119-character limit and the line ends.
#include "generator/text/sourceLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "generator/text/sourceBytes.h"

namespace {

struct readResult {
  std::vector<std::string> lines;
  bool failedAtEnd;
};

// The lines of the source, read from a stream of its own or, held, from its
// bytes straight (as the generator reads its files).
readResult readAll(const std::string& source, bool held = false) {
  std::istringstream copied(source);
  bytesStream bytes(source);
  std::istream& in = held ? static_cast<std::istream&>(bytes) : copied;
  readResult result;
  std::string line;
  while (readSourceLine(in, line)) {
    result.lines.push_back(line);
  }
  result.failedAtEnd = in.fail();
  EXPECT_TRUE(line.empty()) << "a failed read hands out a line";
  return result;
}

void expectStaysFailed(std::istream& in) {
  std::string line;
  EXPECT_FALSE(readSourceLine(in, line));
  EXPECT_TRUE(in.fail());
  EXPECT_FALSE(in.eof());
  EXPECT_FALSE(readSourceLine(in, line));
  EXPECT_FALSE(readSourceLine(in, line));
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
      {"120 characters and CRLF", std::string(120, 'x') + "\r\nnext\n", {}},
      {"121 characters at the end of the input", std::string(121, 'x'), {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    for (bool held : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (held ? ", held bytes" : ", stream"));
      readResult result = readAll(c.source, held);
      EXPECT_EQ(c.expected, result.lines);
      EXPECT_TRUE(result.failedAtEnd);
    }
  }
}

TEST(readSourceLine, staysFailedAfterALineTooLong) {
  std::istringstream in(std::string(120, 'x') + "\nnext\n");
  expectStaysFailed(in);
  const std::string heldSource = std::string(120, 'x') + "\nnext\n";
  bytesStream held(heldSource);
  expectStaysFailed(held);
}

TEST(readSourceLine, aLineTooLongAtTheEndLeavesTheInputNotEnded) {
  std::string line;
  // It was not read to its end.
  for (std::string source :
       {std::string(120, 'x'), std::string(119, 'x') + "\r", std::string(300, 'x')}) {
    std::istringstream last(source);
    EXPECT_FALSE(readSourceLine(last, line));
    EXPECT_TRUE(last.fail());
    EXPECT_FALSE(last.eof()) << source.size();
    bytesStream held(source);
    EXPECT_FALSE(readSourceLine(held, line));
    EXPECT_TRUE(held.fail());
    EXPECT_FALSE(held.eof()) << source.size();
  }
}

}  // namespace
