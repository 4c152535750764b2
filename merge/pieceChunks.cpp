// Reading a source file in bounded chunks that end where pieces end.
#include "merge/pieceChunks.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "merge/lineRules.h"

pieceChunks::status pieceChunks::fill() {
  while (filled_ < buffer_.size()) {
    ssize_t got = read(descriptor_, buffer_.data() + filled_, buffer_.size() - filled_);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return status::readError;
    }
    if (got == 0) {
      ended_ = true;
      return status::ok;
    }
    filled_ += static_cast<std::size_t>(got);
  }
  return status::ok;
}

void pieceChunks::cutAtLastPiece() {
  if (ended_) {
    chunkEnd_ = filled_;
    return;
  }
  // Pieces run from each line start in steps of kMaxPieceChars; a chunk
  // starts where a piece starts, so that counts as a line start too. What
  // follows the last complete piece may be the start of a longer one.
  const void* lastLineEnd = memrchr(buffer_.data(), '\n', filled_);
  std::size_t lineStart =
      lastLineEnd
          ? static_cast<std::size_t>(static_cast<const char*>(lastLineEnd) - buffer_.data()) + 1
          : 0;
  chunkEnd_ = lineStart + (filled_ - lineStart) / kMaxPieceChars * kMaxPieceChars;
}

pieceChunks::status pieceChunks::start() {
  if (buffer_.size() < kChunkBytes) {
    buffer_.resize(kChunkBytes);
  }
  return readFirstChunk();
}

pieceChunks::status pieceChunks::readFirstChunk() {
  filled_ = 0;
  ended_ = false;
  status read = fill();
  // One byte more than the bound tells a file of exactly the bound from a
  // longer one.
  constexpr std::size_t kUnseekableBuffer = kMaxUnseekableBytes + 1;
  while (read == status::ok && !ended_ && !regular_) {
    if (buffer_.size() >= kUnseekableBuffer) {
      return status::tooLarge;
    }
    std::size_t grown = buffer_.size() * 2;
    buffer_.resize(grown < kUnseekableBuffer ? grown : kUnseekableBuffer);
    read = fill();
  }
  if (read != status::ok) {
    return read;
  }
  whole_ = ended_;
  cutAtLastPiece();
  return status::ok;
}

pieceChunks::status pieceChunks::next(bool& more) {
  if (ended_) {
    more = false;
    return status::ok;
  }
  std::size_t waiting = filled_ - chunkEnd_;
  std::memmove(buffer_.data(), buffer_.data() + chunkEnd_, waiting);
  filled_ = waiting;
  status read = fill();
  if (read != status::ok) {
    return read;
  }
  cutAtLastPiece();
  more = chunkEnd_ > 0 || filled_ > 0;
  return status::ok;
}

pieceChunks::status pieceChunks::rewind() {
  if (lseek(descriptor_, 0, SEEK_SET) != 0) {
    return status::readError;
  }
  return readFirstChunk();
}
