// The piece: the merge reads its sources in pieces of at most this many
// characters, each ending after a line end, and the test that picks out
// form-handler sources sees the same pieces.
#ifndef FENDRO_FILES_PIECELENGTH_H_
#define FENDRO_FILES_PIECELENGTH_H_

#include <cstddef>

/// The longest piece read from a line.
inline constexpr std::size_t kMaxPieceChars = 139;

#endif  // FENDRO_FILES_PIECELENGTH_H_
