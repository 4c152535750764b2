// Writing bytes to a descriptor to the last one: the system may take fewer
// than asked, or be interrupted by a signal before it takes any.
#ifndef FENDRO_FILES_WHOLEWRITE_H_
#define FENDRO_FILES_WHOLEWRITE_H_

#include <cstddef>

/// The size of the blocks the run writes its files in: big enough that a
/// merge goes out in a few large system calls.
inline constexpr std::size_t kWriteBlockBytes = 1 << 20;

/// Writes all the bytes to the descriptor, again where a write is cut
/// short or interrupted; false when the system refuses them.
bool writeAllTo(int descriptor, const char* bytes, std::size_t size);

#endif  // FENDRO_FILES_WHOLEWRITE_H_
