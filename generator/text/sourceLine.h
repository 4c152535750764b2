// Reading one line of a form-handler source. Every reader of the generator
// goes through this one helper, so all of them share the same line limit.
#ifndef FENDRO_GENERATOR_TEXT_SOURCELINE_H_
#define FENDRO_GENERATOR_TEXT_SOURCELINE_H_

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

class bytesStream;

/// The line buffer holds 120 characters with its terminator, so a source line
/// holds at most 119.
constexpr std::size_t kLineBufferSize = 120;
constexpr std::size_t kMaxLineChars = kLineBufferSize - 1;

/// Reads the next line, without its line end, into line. A line end is a line
/// feed, or a carriage return and a line feed (the carriage return is not part
/// of the line). Returns false with line empty, leaving the stream failed, at
/// the end of the input when no character was read, and at a line of 120
/// characters or more; after that every further read fails too, so every
/// reading loop ends there.
bool readSourceLine(std::istream& in, std::string& line);

/// How many lines readSourceLine has read from the stream: after a line is
/// read, its number in the source (1 for the first).
long sourceLinesRead(std::istream& in);

/// The characters the line tests look for in a whole line, one bit each.
enum lineMark : unsigned {
  kOpenBraceMark = 1u << 0,   // {
  kCloseBraceMark = 1u << 1,  // }
  kSemicolonMark = 1u << 2,   // ;
  kCommentMark = 1u << 3,     // !
  /// A line without a g holds neither "arguments" nor "string_table", the
  /// two words the readers look for in nearly every line they read.
  kLetterGMark = 1u << 4,  // g
};

/// A line and what one look over its bytes tells about it, so that the
/// tests of a line read answers instead of searching it again.
struct lineView {
  std::string_view text;
  /// The lineMark bits of the characters the line holds.
  unsigned marks = 0;
  /// Where the first character that is neither a space nor a tab stands;
  /// the line's length when there is none.
  std::size_t first = 0;

  bool holds(lineMark mark) const { return (marks & mark) != 0; }
};

/// The description of any text as the reader gives it with a line.
lineView describedLine(std::string_view text);

/// Reads the lines of one stream exactly as readSourceLine does (the same
/// limit, the same count of lines read, the same state of the stream at the
/// end), each with its description. A line of a bytesStream is a view of its
/// bytes, valid as long as they are; a line of any other stream is a view of
/// this reader's copy, valid until its next read.
class sourceLineReader {
 public:
  explicit sourceLineReader(std::istream& in);
  sourceLineReader(const sourceLineReader&) = delete;
  sourceLineReader& operator=(const sourceLineReader&) = delete;

  /// The next line, or false as readSourceLine.
  bool next(lineView& line);
  /// sourceLinesRead of the stream, by whoever read them.
  long linesRead() const;

 private:
  std::istream& in_;
  bytesStream* held_;
  std::string copy_;
};

#endif  // FENDRO_GENERATOR_TEXT_SOURCELINE_H_
