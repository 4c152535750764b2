// The token scanner: line tests and value cutting for form-handler sources.
#include "generator/text/lineScanner.h"

#include <cstring>

#include "generator/errors/uilException.h"
#include "generator/text/sourceLine.h"

namespace {

constexpr std::string_view::size_type npos = std::string_view::npos;

// The messages and details of the scanner's token errors.
constexpr const char* kCantFind = "Can't find";
constexpr const char* kMissing = "Missing";
constexpr const char* kColonDetail = "Colon :";
constexpr const char* kQarnDetail = "Qarn";
constexpr const char* kSemicolonDetail = ";";
constexpr const char* kEqualsDetail = "=";
constexpr const char* kSemiColumnDetail = "SemiColumn ;";
constexpr const char* kQuoteDetail = "quote";
constexpr const char* kUserDefinedDetail = "user_defined";

// The first character at or after from that is not a space (code 32 only);
// npos when there is none.
std::string::size_type firstNonSpace(const std::string& line, std::string::size_type from) {
  return line.find_first_not_of(' ', from);
}

// The blank-stripped text from begin up to end.
std::string strippedRange(const std::string& line, std::string::size_type begin,
                          std::string::size_type end);

// The name of a header or value statement: from the position behind the
// keyword up to the first ":" at or after it.
std::string_view nameBeforeColon(const std::string& line, std::string::size_type from,
                                 std::string& scratch) {
  std::string::size_type colon = line.find(':', from);
  if (colon == std::string::npos) {
    throw uilTokenError(kColonDetail, kCantFind, line);
  }
  return strippedView(std::string_view(line).substr(from, colon - from), scratch);
}

std::string nameBeforeColon(const std::string& line, std::string::size_type from) {
  std::string scratch;
  return std::string(nameBeforeColon(line, from, scratch));
}

}  // namespace

namespace {

// Hands each character that the blank rules keep to keep, in order: spaces
// go outside quoted stretches, tabs go everywhere. A text without quotes
// never opens a stretch, so all its spaces go.
template <class Keep>
void eachKeptChar(std::string_view text, Keep keep) {
  bool quoted = false;
  for (char c : text) {
    if (c == '"') {
      quoted = !quoted;
    } else if (c == '\t' || (c == ' ' && !quoted)) {
      continue;
    }
    keep(c);
  }
}

}  // namespace

void stripBlanks(std::string& text) {
  // The kept characters move forward in place: each is written at or before
  // the place it is read from.
  std::string::size_type kept = 0;
  eachKeptChar(text, [&](char c) { text[kept++] = c; });
  text.resize(kept);
}

std::string strippedCopy(std::string_view line) {
  // A text of the size it ends with, made once: names stay for the run. A
  // line of the reader's buffer size is stripped into a buffer on the stack
  // in one pass; a longer text is counted first.
  constexpr std::size_t kStackSize = 256;
  if (line.size() <= kStackSize) {
    char kept[kStackSize];
    std::size_t size = 0;
    eachKeptChar(line, [&](char c) { kept[size++] = c; });
    return std::string(kept, size);
  }
  std::size_t size = 0;
  eachKeptChar(line, [&](char) { ++size; });
  std::string copy;
  copy.reserve(size);
  eachKeptChar(line, [&](char c) { copy.push_back(c); });
  return copy;
}

std::string_view strippedView(std::string_view text, std::string& scratch) {
  // Blanks in front of the first other character are never quoted, and
  // those behind the last one are not either when no quote stands between:
  // then stripping only trims, unless a blank stands inside.
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  std::size_t begin = 0;
  std::size_t end = text.size();
  while (begin < end && isBlank(text[begin])) {
    ++begin;
  }
  while (end > begin && isBlank(text[end - 1])) {
    --end;
  }
  const std::string_view inside = text.substr(begin, end - begin);
  // Three searches of the library, each many characters at a time.
  for (char c : {' ', '\t', '"'}) {
    if (std::memchr(inside.data(), c, inside.size()) != nullptr) {
      scratch = strippedCopy(text);
      return scratch;
    }
  }
  return inside;
}

namespace {

std::string strippedRange(const std::string& line, std::string::size_type begin,
                          std::string::size_type end) {
  // Most ranges are only trimmed: made straight from the line.
  std::string scratch;
  return std::string(strippedView(std::string_view(line).substr(begin, end - begin), scratch));
}

}  // namespace

bool containsText(std::string_view line, std::string_view word) {
  return line.find(word) != npos;
}

bool beginsWithText(std::string_view line, std::string_view word) {
  return line.starts_with(word);
}

bool hasArgumentsWord(std::string_view line) {
  return containsText(line, "arguments");
}

bool hasSemicolon(std::string_view line) {
  return containsText(line, ";");
}

bool hasOpenBrace(std::string_view line) {
  return containsText(line, "{");
}

bool isAllDigits(std::string_view text) {
  if (text.empty()) {
    return false;
  }
  for (char c : text) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

namespace {

// The first character that is neither a space nor a tab; npos when there is
// none. A plain loop: nearly every line opens with a few blanks, and a search
// over a set of characters costs a call per character.
std::string_view::size_type firstNonBlank(std::string_view line) {
  for (std::string_view::size_type i = 0; i < line.size(); ++i) {
    if (line[i] != ' ' && line[i] != '\t') {
      return i;
    }
  }
  return npos;
}

// True when the line's strippedCopy would begin with "!": stripping takes the
// spaces and tabs in front of the first other character (a double quote
// among them), and nothing after it can come first.
bool opensWithMark(std::string_view line) {
  std::string_view::size_type first = firstNonBlank(line);
  return first != npos && line[first] == '!';
}

}  // namespace

lineOpening openingOf(std::string_view line) {
  const std::string_view::size_type first = firstNonBlank(line);
  if (first == npos) {
    return lineOpening::blank;
  }
  return line[first] == '!' ? lineOpening::comment : lineOpening::text;
}

bool isCommentLine(std::string_view line) {
  // A "!" behind blanks opens a comment; one behind other text does not.
  return opensWithMark(line);
}

bool isBlankLine(std::string_view line) {
  return firstNonBlank(line) == npos;
}

bool isIncludeLine(std::string_view line) {
  if (!containsText(line, "include") || !containsText(line, "file")) {
    return false;
  }
  std::string_view::size_type mark = line.find('!');
  if (mark == 0) {
    return false;
  }
  if (mark == npos) {
    return true;
  }
  return !opensWithMark(line);
}

bool isPassedOverLine(std::string_view line) {
  return openingOf(line) != lineOpening::text || containsText(line, "}") || containsText(line, "{");
}

bool isValueStatement(std::string_view line) {
  return beginsWithText(line, "value") && !containsText(line, "string_table");
}

bool isStringTableStatement(std::string_view line) {
  return beginsWithText(line, "value") && containsText(line, "string_table");
}

bool isObjectStatement(std::string_view line) {
  return beginsWithText(line, "object");
}

std::string readObjectName(const std::string& line) {
  return nameBeforeColon(line, std::string_view("object").size());
}

std::string_view objectNameView(const std::string& line, std::string& scratch) {
  return nameBeforeColon(line, std::string_view("object").size(), scratch);
}

std::string readObjectClass(const std::string& line) {
  std::string scratch;
  return std::string(objectClassView(line, scratch));
}

std::string_view objectClassView(const std::string& line, std::string& scratch) {
  std::string::size_type qarn = line.find("Qarn");
  if (qarn == std::string::npos) {
    throw uilTokenError(kQarnDetail, kCantFind, line);
  }
  return strippedView(std::string_view(line).substr(qarn), scratch);
}

std::string readValueName(const std::string& line) {
  return nameBeforeColon(line, std::string_view("value").size());
}

std::string readColonValue(const std::string& line) {
  std::string::size_type colon = line.find(':');
  if (colon == std::string::npos) {
    return std::string();
  }
  // The ";" that ends the value is the first one behind the colon, so a
  // stray ";" in front of it cannot make the value run backwards.
  std::string::size_type semicolon = line.find(';', colon + 1);
  if (semicolon == std::string::npos) {
    semicolon = line.size();
  }
  return strippedRange(line, colon + 1, semicolon);
}

std::string readColonValueHead(const std::string& line) {
  std::string::size_type colon = line.find(':');
  if (colon == std::string::npos) {
    return std::string();
  }
  return strippedRange(line, colon + 1, line.size());
}

std::string readValueBeforeSemicolon(const std::string& line) {
  std::string::size_type semicolon = line.find(';');
  if (semicolon == std::string::npos) {
    throw uilTokenError(kSemicolonDetail, kMissing, line);
  }
  // The ";" is no space, so the first non-space stands at or before it.
  return strippedRange(line, firstNonSpace(line, 0), semicolon);
}

std::string readAssignedValue(const std::string& line) {
  std::string scratch;
  return std::string(assignedValueView(line, scratch));
}

std::string_view assignedValueView(const std::string& line, std::string& scratch) {
  std::string::size_type equals = line.find('=');
  if (equals == std::string::npos) {
    throw uilTokenError(kEqualsDetail, kCantFind, line);
  }
  std::string::size_type first = firstNonSpace(line, equals + 1);
  std::string::size_type semicolon =
      first == std::string::npos ? std::string::npos : line.find(';', first);
  if (semicolon == std::string::npos) {
    throw uilTokenError(kSemiColumnDetail, kCantFind, line);
  }
  return strippedView(std::string_view(line).substr(first, semicolon - first), scratch);
}

std::string readQuotedText(const std::string& line) {
  std::string::size_type open = line.find('"');
  if (open == std::string::npos) {
    throw uilTokenError(kQuoteDetail, kMissing, line);
  }
  std::string::size_type first = firstNonSpace(line, open + 1);
  std::string::size_type close =
      first == std::string::npos ? std::string::npos : line.find('"', first);
  if (close == std::string::npos) {
    throw uilTokenError(kQuoteDetail, kMissing, line);
  }
  return line.substr(first, close - first);
}

std::string readUserDefinedName(const std::string& line) {
  std::string::size_type word = line.find("user_defined");
  if (word == std::string::npos) {
    throw uilTokenError(kUserDefinedDetail, kCantFind, line);
  }
  std::string::size_type space = line.find(' ', word);
  std::string::size_type first =
      space == std::string::npos ? std::string::npos : firstNonSpace(line, space);
  std::string::size_type semicolon =
      first == std::string::npos ? std::string::npos : line.find(';', first);
  if (semicolon == std::string::npos) {
    throw uilTokenError(kSemiColumnDetail, kCantFind, line);
  }
  return strippedRange(line, first, semicolon);
}

std::string readValueText(std::istream& in, const std::string& line) {
  if (hasSemicolon(line)) {
    return readColonValue(line);
  }
  // Continuation lines are value text whatever they hold: comments, braces
  // and blank lines included.
  std::string text = readColonValueHead(line);
  std::string next;
  while (readSourceLine(in, next)) {
    if (hasSemicolon(next)) {
      text += readValueBeforeSemicolon(next);
      break;
    }
    text += strippedCopy(next);
  }
  return text;
}

void readStringTable(std::istream& in, const std::string& line, velmoStringList& lines) {
  // The first line may hold the whole table, yet the table runs on: only the
  // lines behind it are tested for the end.
  lines.push_back(line);
  std::string next;
  while (readSourceLine(in, next)) {
    lines.push_back(next);
    if (containsText(next, ")") && containsText(next, ";")) {
      break;
    }
  }
}

std::string readNextLineValue(std::istream& in) {
  std::string next;
  readSourceLine(in, next);
  return readValueBeforeSemicolon(next);
}
