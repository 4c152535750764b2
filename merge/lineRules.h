// The rules each piece of a line passes on its way into the merged output.
//
// A piece is at most 139 characters of one line (a longer line arrives as
// several pieces, each treated as a line of its own). Words are separated by
// the space character only: a tab is part of a word, so a tab-indented
// keyword is a different word and no rule fires for it. Keyword tests are
// prefix tests on purpose: MODULES counts as MODULE, INCLUDEFILES as INCLUDE.
#ifndef FENDRO_MERGE_LINERULES_H_
#define FENDRO_MERGE_LINERULES_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "files/pieceLength.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

/// Length of the next piece of text: up to and including the first line end
/// within kMaxPieceChars characters, else kMaxPieceChars (or what is left).
/// Inline and sixteen bytes at a time: lines are short, and this runs once
/// for every line of every merged file.
inline std::size_t nextPieceLength(const char* text, std::size_t size) {
  const std::size_t limit = size < kMaxPieceChars ? size : kMaxPieceChars;
  std::size_t i = 0;
#if defined(__SSE2__)
  const __m128i lineEnd = _mm_set1_epi8('\n');
  for (; i + 16 <= limit; i += 16) {
    __m128i chunk = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    int hits = _mm_movemask_epi8(_mm_cmpeq_epi8(chunk, lineEnd));
    if (hits != 0) {
      return i + static_cast<std::size_t>(__builtin_ctz(static_cast<unsigned>(hits))) + 1;
    }
  }
#endif
  for (; i < limit; ++i) {
    if (text[i] == '\n') {
      return i + 1;
    }
  }
  return limit;
}

/// Walks the words of one piece.
class pieceWords {
 public:
  explicit pieceWords(std::string_view piece) : piece_(piece) {}

  /// The first word: the cursor goes back to 0, spaces are skipped.
  std::string_view first();
  /// The word after the last one taken, spaces skipped.
  std::string_view next();

 private:
  std::string_view take();

  std::string_view piece_;
  std::size_t cursor_ = 0;
};

/// True when word, upper-cased, begins with keyword (given in upper case).
bool wordBeginsWith(std::string_view word, std::string_view keyword);

/// The name of a UIL include statement (include file 'name';), or nothing
/// when the piece is not one. The name runs from after the quote character
/// to the next same character, or to the end of the word.
std::optional<std::string> uilIncludeName(std::string_view piece);

/// The name of a KBV include line (INCLUDE name), or nothing.
std::optional<std::string> kbvIncludeName(std::string_view piece);

/// NAMES = CASE_INSENSITIVE, outside a comment.
bool isCaseInsensitiveLine(std::string_view piece);

/// END MODULE, outside a comment.
bool isModuleEndLine(std::string_view piece);

/// A module header (first word MODULE), outside a comment.
bool isModuleHeaderLine(std::string_view piece);

/// Position of the first two double quotes standing together, where the
/// empty-literal rule puts one space between them; npos when there is none.
std::size_t emptyLiteralPosition(std::string_view piece);

#endif  // FENDRO_MERGE_LINERULES_H_
