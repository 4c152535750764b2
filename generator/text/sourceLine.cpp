// Reading one source line through the generator's 120-character line buffer.
#include "generator/text/sourceLine.h"

#include <algorithm>
#include <array>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "generator/text/sourceBytes.h"

namespace {

// A line that does not fit the buffer fails the stream, and so does every
// read behind it; the part already taken is not handed out. The input has
// not ended for that: the rest of the line is still there, merely unread.
bool tooLong(std::istream& in) {
  in.clear((in.rdstate() & ~std::ios::eofbit) | std::ios::failbit);
  return false;
}

// Where each stream keeps the number of lines read from it.
int linesReadSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

bool readOneLine(std::istream& in, std::string& line);
bool readHeldLine(bytesStream& in, lineView& line);

}  // namespace

bool readSourceLine(std::istream& in, std::string& line) {
  if (bytesStream::of(in) != nullptr) {
    // The held line, as the line reader takes it (and counts it).
    lineView view;
    if (!sourceLineReader(in).next(view)) {
      line.clear();
      return false;
    }
    line.assign(view.text);
    return true;
  }
  if (!readOneLine(in, line)) {
    return false;
  }
  ++in.iword(linesReadSlot());
  return true;
}

long sourceLinesRead(std::istream& in) {
  if (const bytesStream* held = bytesStream::of(in)) {
    return held->linesRead;
  }
  return in.iword(linesReadSlot());
}

namespace {

bool readOneLine(std::istream& in, std::string& line) {
  line.clear();
  // One character more than a line may hold, for the carriage return of a
  // line end (a line of 120 characters without one is told by its length),
  // and the terminator that getline adds.
  std::array<char, kMaxLineChars + 2> buffer;
  in.getline(buffer.data(), static_cast<std::streamsize>(buffer.size()));
  const std::ios::iostate state = in.rdstate();
  if ((state & std::ios::failbit) != 0) {
    // Nothing at all before the end of the input, or more than the buffer
    // holds before the line end.
    return (state & std::ios::eofbit) != 0 ? false : tooLong(in);
  }
  std::size_t length = static_cast<std::size_t>(in.gcount());
  // Without eofbit the read stopped at a line feed, which gcount counts.
  // Sources are text: a carriage return before the line feed belongs to the
  // line end, a lone one (also one just before the end of the input) is an
  // ordinary character.
  if ((state & std::ios::eofbit) == 0) {
    --length;
    if (length > 0 && buffer[length - 1] == '\r') {
      --length;
    }
  }
  if (length > kMaxLineChars) {
    return tooLong(in);
  }
  line.assign(buffer.data(), length);
  return true;
}

}  // namespace

namespace {

// The lineMark bit of each byte.
struct markTable {
  unsigned bits[256] = {};
  constexpr markTable() {
    bits[static_cast<unsigned char>('{')] = kOpenBraceMark;
    bits[static_cast<unsigned char>('}')] = kCloseBraceMark;
    bits[static_cast<unsigned char>(';')] = kSemicolonMark;
    bits[static_cast<unsigned char>('!')] = kCommentMark;
    bits[static_cast<unsigned char>('g')] = kLetterGMark;
  }
};
constexpr markTable kMarks;

#if defined(__SSE2__)

// Sixteen bytes at a time: one comparison per marked character finds where
// any of them stands, and only those bytes are looked up; the blanks are
// compared until the first other character is found.
class blockDescriber {
 public:
  explicit blockDescriber(const char* bytes) : bytes_(bytes) {}

  // The sixteen bytes v, which stand at position at; valid has a bit for
  // each of them that belongs to the line.
  void look(__m128i v, std::size_t at, unsigned valid) {
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_or_si128(same(v, '{'), same(v, '}')),
                                                  _mm_or_si128(same(v, ';'), same(v, '!'))),
                                     same(v, 'g'));
    for (unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(any)) & valid; hits != 0;
         hits &= hits - 1) {
      marks_ |= kMarks.bits[static_cast<unsigned char>(bytes_[at + __builtin_ctz(hits)])];
    }
    if (!firstFound_) {
      const __m128i blank = _mm_or_si128(same(v, ' '), same(v, '\t'));
      const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & valid;
      if (other != 0) {
        first_ = at + static_cast<std::size_t>(__builtin_ctz(other));
        firstFound_ = true;
      }
    }
  }
  // The line of size bytes: marks and the first character that is no blank.
  void describe(std::size_t size, lineView& line) const {
    line.text = std::string_view(bytes_, size);
    line.marks = marks_;
    line.first = firstFound_ && first_ < size ? first_ : size;
  }

  static __m128i same(__m128i v, char c) { return _mm_cmpeq_epi8(v, _mm_set1_epi8(c)); }

 private:
  const char* bytes_;
  unsigned marks_ = 0;
  std::size_t first_ = 0;
  bool firstFound_ = false;
};

__m128i load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}

// The sixteen bytes at at, of which only readable may be loaded (the rest
// read as zeros).
__m128i loadUpTo(const char* at, std::size_t readable) {
  if (readable >= 16) {
    return load(at);
  }
  alignas(16) char copy[16] = {};
  std::memcpy(copy, at, readable);
  return load(copy);
}

// A line of sixteen bytes or more is looked at in blocks, the last one
// ending where the line does (marks and blanks seen twice change nothing);
// a shorter one in one block.
void describe(const char* bytes, std::size_t size, lineView& line) {
  blockDescriber blocks(bytes);
  if (size >= 16) {
    std::size_t at = 0;
    for (; at + 16 <= size; at += 16) {
      blocks.look(load(bytes + at), at, 0xFFFFu);
    }
    if (at < size) {
      blocks.look(load(bytes + size - 16), size - 16, 0xFFFFu);
    }
  } else if (size > 0) {
    blocks.look(loadUpTo(bytes, size), 0, (1u << size) - 1);
  }
  blocks.describe(size, line);
}

// The line at the start of rest, as readHeldLine finds it, and its
// description in the same pass: its line feed is searched for sixteen
// bytes at a time within the reach of the line buffer, each block described
// up to the feed. Returns the position of the feed, or npos without one in
// reach; line describes the bytes before it (or all within reach).
std::size_t describeUpToFeed(std::string_view rest, std::size_t reach, lineView& line) {
  const char* bytes = rest.data();
  // The line feed is one of the characters looked up: the first one met
  // ends the line. Bytes behind the reach are never looked at.
  const __m128i feed = _mm_set1_epi8('\n');
  const __m128i open = _mm_set1_epi8('{');
  const __m128i close = _mm_set1_epi8('}');
  const __m128i semicolon = _mm_set1_epi8(';');
  const __m128i comment = _mm_set1_epi8('!');
  const __m128i letterG = _mm_set1_epi8('g');
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  unsigned marks = 0;
  std::size_t first = std::string_view::npos;
  // Every block within reach can be loaded whole unless the bytes end near.
  const bool loadable = rest.size() >= reach + 15;
  for (std::size_t at = 0; at < reach; at += 16) {
    const __m128i v = loadable ? load(bytes + at) : loadUpTo(bytes + at, rest.size() - at);
    const std::size_t left = reach - at;
    const unsigned inReach = left >= 16 ? 0xFFFFu : (1u << left) - 1;
    const __m128i any = _mm_or_si128(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, feed), _mm_cmpeq_epi8(v, open)),
                     _mm_cmpeq_epi8(v, letterG)),
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, close), _mm_cmpeq_epi8(v, semicolon)),
                     _mm_cmpeq_epi8(v, comment)));
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(any)) & inReach;
    unsigned inLine = inReach;
    std::size_t end = std::string_view::npos;
    for (; hits != 0; hits &= hits - 1) {
      const unsigned place = static_cast<unsigned>(__builtin_ctz(hits));
      const char c = bytes[at + place];
      if (c == '\n') {
        end = at + place;
        inLine = (1u << place) - 1;
        break;
      }
      marks |= kMarks.bits[static_cast<unsigned char>(c)];
    }
    if (first == std::string_view::npos) {
      const __m128i blank = _mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab));
      const unsigned other = ~static_cast<unsigned>(_mm_movemask_epi8(blank)) & inLine;
      if (other != 0) {
        first = at + static_cast<std::size_t>(__builtin_ctz(other));
      }
    }
    if (end != std::string_view::npos) {
      line.text = std::string_view(bytes, end);
      line.marks = marks;
      line.first = first == std::string_view::npos ? end : first;
      return end;
    }
  }
  line.text = std::string_view(bytes, reach);
  line.marks = marks;
  line.first = first == std::string_view::npos ? reach : first;
  return std::string_view::npos;
}

#else

void describe(const char* bytes, std::size_t size, lineView& line) {
  line.text = std::string_view(bytes, size);
  line.marks = 0;
  line.first = size;
  for (std::size_t i = 0; i < size; ++i) {
    const char c = bytes[i];
    line.marks |= kMarks.bits[static_cast<unsigned char>(c)];
    if (line.first == size && c != ' ' && c != '\t') {
      line.first = i;
    }
  }
}

std::size_t describeUpToFeed(std::string_view rest, std::size_t reach, lineView& line) {
  const void* feed = std::memchr(rest.data(), '\n', reach);
  const std::size_t length =
      feed == nullptr ? reach
                      : static_cast<std::size_t>(static_cast<const char*>(feed) - rest.data());
  describe(rest.data(), length, line);
  return feed == nullptr ? std::string_view::npos : length;
}

#endif

// The line readOneLine would give, straight from the held bytes, described.
bool readHeldLine(bytesStream& in, lineView& line) {
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  const std::string_view rest = in.rest();
  if (rest.empty()) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  const std::size_t reach = std::min(rest.size(), kMaxLineChars + 2);
  const std::size_t feed = describeUpToFeed(rest, reach, line);
  if (feed == std::string_view::npos && rest.size() > kMaxLineChars + 1) {
    return tooLong(in);
  }
  std::size_t length;
  if (feed != std::string_view::npos) {
    length = feed;
    in.take(length + 1);
    if (length > 0 && rest[length - 1] == '\r') {
      --length;
    }
  } else {
    length = rest.size();
    in.take(length);
    in.setstate(std::ios::eofbit);
  }
  if (length > kMaxLineChars) {
    return tooLong(in);
  }
  // Only a carriage return can have gone from the end: no mark, and the
  // first character that is no blank is at most where it stood.
  line.text = std::string_view(rest.data(), length);
  line.first = std::min(line.first, length);
  return true;
}

}  // namespace

lineView describedLine(std::string_view text) {
  lineView line;
  describe(text.data(), text.size(), line);
  return line;
}

sourceLineReader::sourceLineReader(std::istream& in) : in_(in), held_(bytesStream::of(in)) {}

long sourceLineReader::linesRead() const {
  return held_ != nullptr ? held_->linesRead : sourceLinesRead(in_);
}

bool sourceLineReader::next(lineView& line) {
  if (held_ != nullptr) {
    if (!readHeldLine(*held_, line)) {
      line = lineView();
      return false;
    }
    ++held_->linesRead;
    return true;
  }
  if (!readSourceLine(in_, copy_)) {
    line = lineView();
    return false;
  }
  describe(copy_.data(), copy_.size(), line);
  return true;
}
