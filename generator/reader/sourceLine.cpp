// Reading one source line through the generator's 120-character line buffer.
#include "generator/reader/sourceLine.h"

#include <streambuf>

namespace {

// A line that does not fit the buffer fails the stream, and so does every
// read behind it; the part already taken is not handed out.
bool tooLong(std::istream& in, std::string& line) {
  line.clear();
  in.setstate(std::ios::failbit);
  return false;
}

}  // namespace

bool readSourceLine(std::istream& in, std::string& line) {
  line.clear();
  std::istream::sentry ready(in, true);
  if (!ready) {
    return false;
  }
  std::streambuf* buffer = in.rdbuf();
  bool gotCharacter = false;
  for (;;) {
    int c = buffer->sgetc();
    if (c == std::char_traits<char>::eof()) {
      // A last line without a line end still counts; an input that is
      // already at its end gives no line.
      in.setstate(gotCharacter ? std::ios::eofbit : std::ios::eofbit | std::ios::failbit);
      return gotCharacter;
    }
    gotCharacter = true;
    if (c == '\n') {
      buffer->sbumpc();
      return true;
    }
    if (c == '\r') {
      // Sources are text: a carriage return before the line feed belongs to
      // the line end, a lone one is an ordinary character.
      buffer->sbumpc();
      if (buffer->sgetc() == '\n') {
        buffer->sbumpc();
        return true;
      }
      if (line.size() == kMaxLineChars) {
        return tooLong(in, line);
      }
      line.push_back('\r');
      continue;
    }
    if (line.size() == kMaxLineChars) {
      return tooLong(in, line);
    }
    line.push_back(static_cast<char>(c));
    buffer->sbumpc();
  }
}
