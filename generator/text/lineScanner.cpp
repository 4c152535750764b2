// The token scanner: line tests and value cutting for form-handler sources.
#include "generator/text/lineScanner.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
std::size_t firstNonSpace(std::string_view line, std::size_t from) {
  for (std::size_t i = from; i < line.size(); ++i) {
    if (line[i] != ' ') {
      return i;
    }
  }
  return npos;
}

// The blank-stripped text from begin up to end.
std::string strippedRange(std::string_view line, std::size_t begin, std::size_t end);

// The blank-stripped text from from up to the first delimiter at or after
// it (a character that is no blank and no double quote), found in the same
// pass; end tells where that delimiter stands, npos without one (the text
// then runs to the end of the line).
std::string_view strippedUpTo(std::string_view line, std::size_t from, char delimiter,
                              std::string& scratch, std::size_t& end);

// The name of a header or value statement: from the position behind the
// keyword up to the first ":" at or after it.
std::string_view nameBeforeColon(std::string_view line, std::size_t from, std::string& scratch) {
  std::size_t colon;
  const std::string_view name = strippedUpTo(line, from, ':', scratch, colon);
  if (colon == npos) {
    throw uilTokenError(kColonDetail, kCantFind, std::string(line));
  }
  return name;
}

std::string nameBeforeColon(std::string_view line, std::size_t from) {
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
  std::size_t kept = 0;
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

namespace {

constexpr std::uint64_t kEveryByte = 0x0101010101010101ull;

// True when one of the eight bytes of word is c: the classic test for a
// zero byte, on the bytes that are c turned into zeros.
bool wordHolds(std::uint64_t word, char c) {
  const std::uint64_t zeroed = word ^ (kEveryByte * static_cast<unsigned char>(c));
  return ((zeroed - kEveryByte) & ~zeroed & (kEveryByte << 7)) != 0;
}

std::uint64_t wordAt(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// True when the text holds a space, a tab or a double quote. The texts are
// short: eight bytes are tested at a time (the last eight overlapping the
// ones before), sixteen when the text is long enough.
bool holdsBlankOrQuote(std::string_view text) {
  const char* bytes = text.data();
  const std::size_t size = text.size();
  if (size < 8) {
    for (char c : text) {
      if (c == ' ' || c == '\t' || c == '"') {
        return true;
      }
    }
    return false;
  }
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i quote = _mm_set1_epi8('"');
  auto blockHolds = [&](const char* block) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(block));
    const __m128i any = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab)),
                                     _mm_cmpeq_epi8(v, quote));
    return _mm_movemask_epi8(any) != 0;
  };
  if (size >= 16) {
    for (; at + 16 <= size; at += 16) {
      if (blockHolds(bytes + at)) {
        return true;
      }
    }
    return at < size && blockHolds(bytes + size - 16);
  }
#endif
  auto wordHoldsAny = [](std::uint64_t word) {
    return wordHolds(word, ' ') || wordHolds(word, '\t') || wordHolds(word, '"');
  };
  for (; at + 8 <= size; at += 8) {
    if (wordHoldsAny(wordAt(bytes + at))) {
      return true;
    }
  }
  return at < size && wordHoldsAny(wordAt(bytes + size - 8));
}

}  // namespace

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
  if (holdsBlankOrQuote(inside)) {
    scratch = strippedCopy(text);
    return scratch;
  }
  return inside;
}

namespace {

std::string_view strippedUpTo(std::string_view line, std::size_t from, char delimiter,
                              std::string& scratch, std::size_t& end) {
  const char* bytes = line.data();
  const std::size_t size = line.size();
  std::size_t begin = std::min(from, size);
  while (begin < size && (bytes[begin] == ' ' || bytes[begin] == '\t')) {
    ++begin;
  }
  // The delimiter, and the first blank or quote in front of it.
  std::size_t found = npos;
  std::size_t odd = npos;
  std::size_t at = begin;
#if defined(__SSE2__)
  const __m128i delimiters = _mm_set1_epi8(delimiter);
  const __m128i space = _mm_set1_epi8(' ');
  const __m128i tab = _mm_set1_epi8('\t');
  const __m128i quote = _mm_set1_epi8('"');
  // The sixteen bytes from base, less those below skip; true at the
  // delimiter.
  auto block = [&](std::size_t base, unsigned skip) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + base));
    const unsigned from = ~0u << skip;
    const unsigned ends =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, delimiters))) & from;
    unsigned odds = static_cast<unsigned>(_mm_movemask_epi8(
                        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, space), _mm_cmpeq_epi8(v, tab)),
                                     _mm_cmpeq_epi8(v, quote)))) &
                    from;
    if (ends != 0) {
      const unsigned place = static_cast<unsigned>(__builtin_ctz(ends));
      odds &= (1u << place) - 1;
      found = base + place;
    }
    if (odd == npos && odds != 0) {
      odd = base + static_cast<std::size_t>(__builtin_ctz(odds));
    }
    return ends != 0;
  };
  bool done = false;
  for (; !done && at + 16 <= size; at += 16) {
    done = block(at, 0);
  }
  if (!done && at < size && size >= 16) {
    // The last sixteen bytes, overlapping those looked at already.
    block(size - 16, static_cast<unsigned>(at - (size - 16)));
    at = size;
  }
  if (done) {
    at = size;
  }
#endif
  for (; at < size; ++at) {
    const char c = bytes[at];
    if (c == delimiter) {
      found = at;
      break;
    }
    if (odd == npos && (c == ' ' || c == '\t' || c == '"')) {
      odd = at;
    }
  }
  end = found;
  const std::size_t stop = found == npos ? size : found;
  std::size_t last = stop;
  while (last > begin && (bytes[last - 1] == ' ' || bytes[last - 1] == '\t')) {
    --last;
  }
  // Without a blank or quote between the first and the last kept
  // characters, stripping only trims.
  if (odd == npos || odd >= last) {
    return std::string_view(bytes + begin, last - begin);
  }
  from = std::min(from, size);
  return strippedView(line.substr(from, stop - from), scratch);
}

std::string strippedRange(std::string_view line, std::size_t begin, std::size_t end) {
  // Most ranges are only trimmed: made straight from the line.
  std::string scratch;
  return std::string(strippedView(line.substr(begin, end - begin), scratch));
}

}  // namespace

bool containsText(std::string_view line, std::string_view word) {
  return findText(line, word) != npos;
}

namespace {

// Hands visit each place at or after from where word stands in line, in
// order, until visit returns true; returns that place, or npos. Each
// candidate holds the word's first and last characters where the word would
// have them, sixteen places tried at a time; only those are compared whole.
template <class Visit>
[[gnu::always_inline]] inline std::size_t eachPlaceOf(std::string_view line, std::string_view word,
                                                      std::size_t from, Visit visit) {
  const std::size_t length = word.size();
  if (from > line.size() || line.size() - from < length) {
    return npos;
  }
  if (length == 0) {
    return visit(from) ? from : npos;
  }
  const char* bytes = line.data();
  const std::size_t last = line.size() - length;  // the last place the word fits
  const char* inner = word.data() + 1;
  const std::size_t innerLength = length >= 2 ? length - 2 : 0;
  const char head = word.front();
  const char tail = word.back();
  // Only between the first and the last character: the candidate has both.
  auto standsAt = [&](std::size_t at) {
    for (std::size_t i = 0; i < innerLength; ++i) {
      if (bytes[at + 1 + i] != inner[i]) {
        return false;
      }
    }
    return visit(at);
  };
  std::size_t at = from;
#if defined(__SSE2__)
  const __m128i heads = _mm_set1_epi8(head);
  const __m128i tails = _mm_set1_epi8(tail);
  // The sixteen places from base, less those below skip.
  auto tryBlock = [&](std::size_t base, unsigned skip) -> std::size_t {
    const __m128i first =
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + base)), heads);
    const __m128i final = _mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + base + length - 1)), tails);
    unsigned hits = static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(first, final)));
    for (hits &= ~0u << skip; hits != 0; hits &= hits - 1) {
      const std::size_t candidate = base + static_cast<std::size_t>(__builtin_ctz(hits));
      if (standsAt(candidate)) {
        return candidate;
      }
    }
    return npos;
  };
  for (; at + 15 <= last; at += 16) {
    if (const std::size_t found = tryBlock(at, 0); found != npos) {
      return found;
    }
  }
  if (at <= last && last >= 15) {
    // The last sixteen places, overlapping those tried already.
    const std::size_t base = last - 15;
    return tryBlock(base, static_cast<unsigned>(at - base));
  }
  if (at <= last && line.size() >= 16) {
    // Fewer than sixteen places in a text of sixteen bytes or more: the
    // first characters from the text's first sixteen bytes, the last ones
    // from its last sixteen, where the last character of the place p stands
    // at p + 15 - last.
    const unsigned firsts = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)), heads)));
    const unsigned lasts = static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + line.size() - 16)), tails)));
    unsigned hits = firsts & (lasts >> (15 - last)) & ((2u << last) - 1);
    for (hits &= ~0u << at; hits != 0; hits &= hits - 1) {
      const std::size_t candidate = static_cast<std::size_t>(__builtin_ctz(hits));
      if (standsAt(candidate)) {
        return candidate;
      }
    }
    return npos;
  }
#endif
  for (; at <= last; ++at) {
    if (bytes[at] == head && bytes[at + length - 1] == tail && standsAt(at)) {
      return at;
    }
  }
  return npos;
}

}  // namespace

std::size_t findText(std::string_view line, std::string_view word, std::size_t from) {
  if (word.size() == 1) {
    if (from >= line.size()) {
      return npos;
    }
    const void* at = std::memchr(line.data() + from, word[0], line.size() - from);
    return at == nullptr ? npos
                         : static_cast<std::size_t>(static_cast<const char*>(at) - line.data());
  }
  return eachPlaceOf(line, word, from, [](std::size_t) { return true; });
}

std::size_t findEveryText(std::string_view line, std::string_view word, std::size_t* places,
                          std::size_t most) {
  std::size_t count = 0;
  eachPlaceOf(line, word, 0, [&](std::size_t at) {
    if (count == most) {
      ++count;
      return true;
    }
    places[count++] = at;
    return false;
  });
  return count;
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

bool isIncludeLine(const lineView& line) {
  if (!containsText(line.text, "include") || !containsText(line.text, "file")) {
    return false;
  }
  if (!line.holds(kCommentMark)) {
    return true;
  }
  // The line holds a "!", so a first character that is no blank.
  return line.text[0] != '!' && line.text[line.first] != '!';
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

bool isValueStatement(const lineView& line) {
  return beginsWithText(line.text, "value") &&
         !(line.holds(kLetterGMark) && containsText(line.text, "string_table"));
}

bool isStringTableStatement(const lineView& line) {
  return beginsWithText(line.text, "value") && line.holds(kLetterGMark) &&
         containsText(line.text, "string_table");
}

bool isObjectStatement(std::string_view line) {
  return beginsWithText(line, "object");
}

std::string readObjectName(std::string_view line) {
  return nameBeforeColon(line, std::string_view("object").size());
}

std::string_view objectNameView(std::string_view line, std::string& scratch) {
  return nameBeforeColon(line, std::string_view("object").size(), scratch);
}

std::string readObjectClass(std::string_view line) {
  std::string scratch;
  return std::string(objectClassView(line, scratch));
}

std::string_view objectClassView(std::string_view line, std::string& scratch) {
  std::size_t qarn = findText(line, "Qarn");
  if (qarn == npos) {
    throw uilTokenError(kQarnDetail, kCantFind, std::string(line));
  }
  return strippedView(line.substr(qarn), scratch);
}

std::string readValueName(std::string_view line) {
  return nameBeforeColon(line, std::string_view("value").size());
}

std::string_view valueNameView(std::string_view line, std::string& scratch) {
  return nameBeforeColon(line, std::string_view("value").size(), scratch);
}

std::string readColonValue(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == npos) {
    return std::string();
  }
  // The ";" that ends the value is the first one behind the colon, so a
  // stray ";" in front of it cannot make the value run backwards.
  std::size_t semicolon = line.find(';', colon + 1);
  if (semicolon == npos) {
    semicolon = line.size();
  }
  return strippedRange(line, colon + 1, semicolon);
}

std::string readColonValueHead(std::string_view line) {
  std::size_t colon = line.find(':');
  if (colon == npos) {
    return std::string();
  }
  return strippedRange(line, colon + 1, line.size());
}

std::string readValueBeforeSemicolon(std::string_view line) {
  std::size_t semicolon = line.find(';');
  if (semicolon == npos) {
    throw uilTokenError(kSemicolonDetail, kMissing, std::string(line));
  }
  // The ";" is no space, so the first non-space stands at or before it.
  return strippedRange(line, firstNonSpace(line, 0), semicolon);
}

std::string readAssignedValue(std::string_view line) {
  std::string scratch;
  return std::string(assignedValueView(line, scratch));
}

std::string_view assignedValueView(std::string_view line, std::string& scratch) {
  std::size_t equals = line.find('=');
  if (equals == npos) {
    throw uilTokenError(kEqualsDetail, kCantFind, std::string(line));
  }
  // Behind the "=", the value runs from its first character that is no
  // blank up to the next ";": a line of nothing but blanks behind it has
  // no ";" there either.
  std::size_t semicolon;
  const std::string_view value = strippedUpTo(line, equals + 1, ';', scratch, semicolon);
  if (semicolon == npos) {
    throw uilTokenError(kSemiColumnDetail, kCantFind, std::string(line));
  }
  return value;
}

std::string readQuotedText(std::string_view line) {
  std::size_t open = line.find('"');
  if (open == npos) {
    throw uilTokenError(kQuoteDetail, kMissing, std::string(line));
  }
  std::size_t first = firstNonSpace(line, open + 1);
  std::size_t close = first == npos ? npos : line.find('"', first);
  if (close == npos) {
    throw uilTokenError(kQuoteDetail, kMissing, std::string(line));
  }
  return std::string(line.substr(first, close - first));
}

std::string readUserDefinedName(std::string_view line) {
  std::string scratch;
  return std::string(userDefinedNameView(line, scratch));
}

std::string_view userDefinedNameView(std::string_view line, std::string& scratch) {
  std::size_t word = findText(line, "user_defined");
  if (word == npos) {
    throw uilTokenError(kUserDefinedDetail, kCantFind, std::string(line));
  }
  std::size_t space = line.find(' ', word);
  std::size_t semicolon = npos;
  const std::string_view name =
      space == npos ? std::string_view() : strippedUpTo(line, space, ';', scratch, semicolon);
  if (semicolon == npos) {
    throw uilTokenError(kSemiColumnDetail, kCantFind, std::string(line));
  }
  return name;
}

std::string readValueText(std::istream& in, std::string_view line) {
  std::string scratch;
  return std::string(valueTextView(in, line, scratch));
}

std::string_view valueTextView(std::istream& in, std::string_view line, std::string& scratch) {
  if (hasSemicolon(line)) {
    // readColonValue, as a view where it can be.
    std::size_t colon = line.find(':');
    if (colon == npos) {
      return std::string_view();
    }
    std::size_t semicolon;  // or the end of the line
    return strippedUpTo(line, colon + 1, ';', scratch, semicolon);
  }
  // Continuation lines are value text whatever they hold: comments, braces
  // and blank lines included.
  scratch = readColonValueHead(line);
  std::string next;
  while (readSourceLine(in, next)) {
    if (hasSemicolon(next)) {
      scratch += readValueBeforeSemicolon(next);
      break;
    }
    scratch += strippedCopy(next);
  }
  return scratch;
}

void readStringTable(std::istream& in, std::string_view line, velmoStringList& lines) {
  // The first line may hold the whole table, yet the table runs on: only the
  // lines behind it are tested for the end.
  lines.emplace_back(line);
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
