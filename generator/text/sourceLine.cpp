// Reading one source line through the generator's 120-character line buffer.
#include "generator/text/sourceLine.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "generator/text/sourceBytes.h"

namespace {

// A line that does not fit the buffer fails the stream, and so does every
// read behind it; the part already taken is not handed out. The input has
// not ended for that: the rest of the line is still there, merely unread.
bool tooLong(std::istream& in, std::string& line) {
  line.clear();
  in.clear((in.rdstate() & ~std::ios::eofbit) | std::ios::failbit);
  return false;
}

// Where each stream keeps the number of lines read from it.
int linesReadSlot() {
  static const int slot = std::ios_base::xalloc();
  return slot;
}

bool readOneLine(std::istream& in, std::string& line);
bool readHeldLine(bytesStream& in, std::string& line);

}  // namespace

bool readSourceLine(std::istream& in, std::string& line) {
  if (bytesStream* held = bytesStream::of(in)) {
    if (!readHeldLine(*held, line)) {
      return false;
    }
    ++held->linesRead;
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

// The same line as readOneLine gives, taken straight from held bytes.
bool readHeldLine(bytesStream& in, std::string& line) {
  line.clear();
  if (!in.good()) {
    in.setstate(std::ios::failbit);
    return false;
  }
  const std::string_view rest = in.rest();
  if (rest.empty()) {
    in.setstate(std::ios::eofbit | std::ios::failbit);
    return false;
  }
  // A line and its line feed within the buffer's reach, as getline reads.
  const std::size_t reach = std::min(rest.size(), kMaxLineChars + 2);
  const void* feed = std::memchr(rest.data(), '\n', reach);
  if (feed == nullptr && rest.size() > kMaxLineChars + 1) {
    return tooLong(in, line);
  }
  std::size_t length;
  if (feed != nullptr) {
    length = static_cast<std::size_t>(static_cast<const char*>(feed) - rest.data());
    in.take(length + 1);
    if (length > 0 && rest[length - 1] == '\r') {
      --length;
    }
  } else {
    // The input ends without a line feed: the line is the rest.
    length = rest.size();
    in.take(length);
    in.setstate(std::ios::eofbit);
  }
  if (length > kMaxLineChars) {
    return tooLong(in, line);
  }
  line.assign(rest.data(), length);
  return true;
}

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
    return (state & std::ios::eofbit) != 0 ? false : tooLong(in, line);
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
    return tooLong(in, line);
  }
  line.assign(buffer.data(), length);
  return true;
}

}  // namespace
