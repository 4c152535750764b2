// Which pieces the merge's keyword rules may touch. Every one of them (the
// include statement, the case line, the module header and its end) needs a
// first word that begins with I, N, E or M, in either case, and none fires
// on a comment. The merge looks no further at any other piece; the
// generator uses the same test to tell the merge which of its lines need
// the rules at all.
#ifndef FENDRO_FILES_PIECEKEYWORD_H_
#define FENDRO_FILES_PIECEKEYWORD_H_

#include <cstddef>
#include <string_view>

/// True when the piece's first word (after spaces) may begin a keyword.
inline bool mayHoldKeyword(std::string_view piece) {
  if (piece.empty() || piece[0] == '!') {
    return false;
  }
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') {
    ++i;
  }
  if (i == piece.size()) {
    return false;
  }
  const char c = static_cast<char>(piece[i] | 0x20);
  return c == 'i' || c == 'n' || c == 'e' || c == 'm';
}

#endif  // FENDRO_FILES_PIECEKEYWORD_H_
