// The rules each piece of a line passes on its way into the merged output.
#include "merge/lineRules.h"

#include <cstring>

// Cuts a piece into words at spaces and tests its leading words against keywords, which is how
// include statements, module lines and NAMES lines are told apart. The words share one cursor, so
// the rules call first() and then next() in order, and the && chains rely on running left to
// right. A piece that has run out gives empty words, which match none of the keywords.
std::string_view pieceWords::take() {
  std::size_t start = cursor_;
  while (cursor_ < piece_.size() && piece_[cursor_] != ' ') {
    ++cursor_;
  }
  std::size_t end = cursor_;
  // The line end and other control characters leave the end of a word, but
  // the first character always stays. Bytes above 127 are not control
  // characters: they stay, so that such file names keep their last byte.
  while (end > start + 1 && static_cast<unsigned char>(piece_[end - 1]) <= 31) {
    --end;
  }
  return piece_.substr(start, end - start);
}

std::string_view pieceWords::first() {
  cursor_ = 0;
  return next();
}

std::string_view pieceWords::next() {
  while (cursor_ < piece_.size() && piece_[cursor_] == ' ') {
    ++cursor_;
  }
  return take();
}

bool wordBeginsWith(std::string_view word, std::string_view keyword) {
  if (word.size() < keyword.size()) {
    return false;
  }
  for (std::size_t i = 0; i < keyword.size(); ++i) {
    char c = word[i];
    // Only a to z are folded, so the result does not depend on the locale.
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    if (c != keyword[i]) {
      return false;
    }
  }
  return true;
}

namespace {

bool isComment(std::string_view piece) {
  return !piece.empty() && piece[0] == '!';
}

}  // namespace

std::optional<std::string> uilIncludeName(std::string_view piece) {
  if (isComment(piece)) {
    return std::nullopt;
  }
  pieceWords words(piece);
  if (!wordBeginsWith(words.first(), "INCLUDE")) {
    return std::nullopt;
  }
  if (!wordBeginsWith(words.next(), "FILE")) {
    return std::nullopt;
  }
  std::string_view quoted = words.next();
  // The keywords alone make it an include statement: the name is then empty, not absent, and
  // substr(1) below needs a character to skip.
  if (quoted.empty()) {
    return std::string();
  }
  std::string_view rest = quoted.substr(1);
  // Whatever character comes first acts as the quote: ('p.uil'); has no second parenthesis of that
  // kind, so the rest of the word is the name.
  return std::string(rest.substr(0, rest.find(quoted[0])));
}

std::optional<std::string> kbvIncludeName(std::string_view piece) {
  // No comment test is needed: a first word starting with ! cannot begin with INCLUDE.
  pieceWords words(piece);
  if (!wordBeginsWith(words.first(), "INCLUDE")) {
    return std::nullopt;
  }
  return std::string(words.next());
}

bool isCaseInsensitiveLine(std::string_view piece) {
  if (isComment(piece)) {
    return false;
  }
  pieceWords words(piece);
  // The equals sign must be a word of its own: names=case_insensitive is a single word, and the
  // second test fails on an empty one.
  return wordBeginsWith(words.first(), "NAMES") && wordBeginsWith(words.next(), "=") &&
         wordBeginsWith(words.next(), "CASE_INSENSITIVE");
}

bool isModuleEndLine(std::string_view piece) {
  if (isComment(piece)) {
    return false;
  }
  pieceWords words(piece);
  return wordBeginsWith(words.first(), "END") && wordBeginsWith(words.next(), "MODULE");
}

bool isModuleHeaderLine(std::string_view piece) {
  if (isComment(piece)) {
    return false;
  }
  pieceWords words(piece);
  return wordBeginsWith(words.first(), "MODULE");
}

std::size_t emptyLiteralPosition(std::string_view piece) {
  const char* data = piece.data();
  const char* end = data + piece.size();
  for (const char* q = data; q < end;) {
    q = static_cast<const char*>(std::memchr(q, '"', static_cast<std::size_t>(end - q)));
    if (q == nullptr || q + 1 >= end) {
      break;
    }
    if (q[1] == '"') {
      // The position is that of the second quote, where a space goes in to part the pair.
      return static_cast<std::size_t>(q - data) + 1;
    }
    ++q;
  }
  return std::string_view::npos;
}
