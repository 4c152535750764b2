// The generator's line reading: the 119-character limit and the line ends.
#include "generator/text/sourceLine.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "generator/text/sourceBytes.h"

namespace {

// Checks that a source line comes out the same whether it is read from an ordinary stream or
// straight from held bytes. readAll drains a source through readSourceLine in either way, and the
// tables of lines and line ends run over both. expectDescribes works out a line's marks and first
// non-blank by plain searches, against which the block-wise descriptions are held. The last read
// of a source matters as much as the others: the tests look at the stream's state after it and
// expect an empty line.
struct readResult {
  std::vector<std::string> lines;
  bool failedAtEnd;
};

// The lines of the source, read from a stream of its own or, held, from its
// bytes straight (as the generator reads its files).
readResult readAll(const std::string& source, bool held = false) {
  std::istringstream copied(source);
  // Only a view of source is kept here, so source has to outlive the reading; the caller's string
  // does.
  bytesStream bytes(source);
  // The cast gives both branches the common type std::istream, so that in refers to one of the two
  // streams.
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

// Expects a stream that stands before a line too long. The first read sets failbit and clears
// eofbit; the later ones must fail although unread text is left.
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
  // The limit counts after the line end is removed. 119 characters and CRLF put 120 before the
  // line feed, and dropping the carriage return leaves 119, which fits. 120 characters and a bare
  // line feed also put 120 there, but nothing is dropped and the read fails.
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
      // A last line without a line feed is still handed out with only eofbit set; it is the read
      // after it that sets failbit and ends the loop.
      EXPECT_TRUE(result.failedAtEnd);
    }
  }
}

TEST(readSourceLine, staysFailedAfterALineTooLong) {
  std::istringstream in(std::string(120, 'x') + "\nnext\n");
  expectStaysFailed(in);
  // The string has a name because bytesStream keeps only a view; a temporary would be gone after
  // the declaration. The istringstream above copies its text.
  const std::string heldSource = std::string(120, 'x') + "\nnext\n";
  bytesStream held(heldSource);
  expectStaysFailed(held);
}

// With 119 characters and a carriage return no line feed follows, so the carriage return counts as
// a character: 120 in all, one too many. Reading such a line does meet the end of the input, and
// eofbit has to be cleared again.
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

// What a line's description says, worked out plainly.
void expectDescribes(std::string_view text, const lineView& line) {
  EXPECT_EQ(text, line.text);
  const std::size_t first = text.find_first_not_of(" \t");
  // A text of blanks only gives its length: "\t \t" gives 3, "  x" gives 2.
  EXPECT_EQ(first == std::string_view::npos ? text.size() : first, line.first);
  const std::pair<char, lineMark> marks[] = {{'{', kOpenBraceMark},
                                             {'}', kCloseBraceMark},
                                             {';', kSemicolonMark},
                                             {'!', kCommentMark},
                                             {'g', kLetterGMark}};
  unsigned expected = 0;
  for (auto [c, mark] : marks) {
    if (text.find(c) != std::string_view::npos) {
      expected |= mark;
    }
  }
  EXPECT_EQ(expected, line.marks);
}

// Lines of every length up to the limit, each with a mark or a blank at one
// place, so that every place of the blocks a line is looked at in is tried,
// and lines that end at every distance from the end of the bytes.
TEST(sourceLineReader, describesEveryLineAsItIsRead) {
  std::string source;
  std::vector<std::string> expected;
  const char odd[] = {'{', '}', ';', '!', 'g', ' ', '\t', 'x'};
  for (std::size_t size = 0; size <= kMaxLineChars; ++size) {
    for (std::size_t at = 0; at < size; at += 7) {
      std::string line(size, at % 2 == 0 ? ' ' : 'a');
      // For size 20, at 14 puts a ';' (34 % 8 = 2) behind 14 blanks, so first is 14; at 7 puts a
      // '!' (27 % 8 = 3) among letters, so first is 0.
      line[at] = odd[(size + at) % std::size(odd)];
      // These sizes are multiples of 5 and so get CRLF below. The line then ends in two carriage
      // returns and a line feed, and only the second return may be removed; with a bare line feed
      // the line's own one would be lost.
      if (size % 10 == 5) {
        line[size - 1] = '\r';  // before the CRLF ending: a character of the line
      }
      expected.push_back(line);
      source += line + (size % 5 == 0 ? "\r\n" : "\n");
    }
  }
  for (std::size_t tail = 0; tail <= 40; ++tail) {
    // The closing line has no line feed, so it ends with the input. Its growing tail shifts how
    // near to the end of the bytes the earlier lines lie, which decides whether a block is loaded
    // whole or through a copy.
    const std::string withTail = source + std::string(tail, ' ') + ";";
    std::vector<std::string> lines = expected;
    lines.push_back(std::string(tail, ' ') + ";");
    std::istringstream copied(withTail);
    bytesStream bytes(withTail);
    for (std::istream* in :
         {static_cast<std::istream*>(&copied), static_cast<std::istream*>(&bytes)}) {
      SCOPED_TRACE(std::to_string(tail) + (in == &bytes ? " held" : " copied"));
      sourceLineReader reader(*in);
      lineView line;
      std::size_t read = 0;
      while (reader.next(line)) {
        // Stops the test before lines is indexed past its end, should the reader give too many
        // lines.
        ASSERT_LT(read, lines.size());
        expectDescribes(lines[read], line);
        ++read;
        EXPECT_EQ(static_cast<long>(read), sourceLinesRead(*in));
        EXPECT_EQ(static_cast<long>(read), reader.linesRead());
      }
      EXPECT_EQ(lines.size(), read);
      EXPECT_TRUE(in->eof());
      EXPECT_TRUE(line.text.empty());
    }
  }
}

TEST(sourceLineReader, endsWhereReadSourceLineEnds) {
  for (const std::string source :
       {std::string("a\n") + std::string(120, 'x') + "\nnext\n", std::string(""),
        std::string(119, 'x') + "\rb\n", std::string("last")}) {
    for (bool held : {false, true}) {
      std::istringstream copied(source);
      bytesStream bytes(source);
      std::istream& in = held ? static_cast<std::istream&>(bytes) : copied;
      std::istringstream plainIn(source);
      sourceLineReader reader(in);
      lineView line;
      std::string plain;
      bool more = true;
      // The failing read is compared too, before the loop ends: both texts empty and the same
      // state bits, such as eofbit with failbit after "last" but failbit alone after the line of
      // 120.
      while (more) {
        more = readSourceLine(plainIn, plain);
        EXPECT_EQ(more, reader.next(line));
        EXPECT_EQ(plain, line.text);
        EXPECT_EQ(plainIn.rdstate(), in.rdstate());
      }
    }
  }
}

// "a;b{c}d!" holds four of the marks and no g, so marks is 1 + 2 + 4 + 8 = 15 and first is 0. In
// the last two texts the only mark stands behind the first sixteen bytes, beyond a single block.
TEST(describedLine, marksAndTheFirstCharacterThatIsNoBlank) {
  for (std::string_view text :
       {"", " ", "\t \t", "  x", "object a : QarnForm", "  ! note { } ;", "a;b{c}d!",
        "                 {", "                                        }"}) {
    SCOPED_TRACE(text);
    expectDescribes(text, describedLine(text));
  }
}

}  // namespace
