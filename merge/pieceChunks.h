// Reading a source file in bounded chunks, each ending where a piece ends,
// so that the merge never holds more than a chunk of any file: a file of
// any size is merged in the same memory.
#ifndef FENDRO_MERGE_PIECECHUNKS_H_
#define FENDRO_MERGE_PIECECHUNKS_H_

#include <cstddef>
#include <string_view>
#include <vector>

class pieceChunks {
 public:
  /// The most a chunk of a regular file holds: the buffer of each nesting
  /// level, so that a deep nesting of large files stays small in memory.
  static constexpr std::size_t kChunkBytes = std::size_t{64} << 10;
  /// What cannot be read twice (a pipe, a device) is held whole, up to this
  /// many bytes; more ends the run (an endless input such as /dev/zero).
  static constexpr std::size_t kMaxUnseekableBytes = std::size_t{64} << 20;

  enum class status { ok, readError, tooLarge };

  /// regular: the file can be read again from its start. The buffer is the
  /// caller's, kept between files.
  pieceChunks(int descriptor, bool regular, std::vector<char>& buffer)
      : descriptor_(descriptor), regular_(regular), buffer_(buffer) {}

  /// Reads the first chunk (the whole file when it cannot be read again).
  status start();
  /// The first chunk was the whole file.
  bool whole() const { return whole_; }
  /// The current chunk: whole pieces only, starting where a piece starts.
  std::string_view chunk() const { return std::string_view(buffer_.data(), chunkEnd_); }
  /// Moves to the next chunk; more is false when the file has ended.
  status next(bool& more);
  /// Back to the first chunk, for a second reading of a large regular file.
  status rewind();

 private:
  status readFirstChunk();
  status fill();
  void cutAtLastPiece();

  int descriptor_;
  bool regular_;
  std::vector<char>& buffer_;
  std::size_t filled_ = 0;    // bytes in the buffer
  std::size_t chunkEnd_ = 0;  // end of the current chunk; the rest waits
  bool ended_ = false;        // the file has no more bytes
  bool whole_ = false;
};

#endif  // FENDRO_MERGE_PIECECHUNKS_H_
