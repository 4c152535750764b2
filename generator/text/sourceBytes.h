// A source's bytes, read once, and a stream over them for the line readers.
#ifndef FENDRO_GENERATOR_TEXT_SOURCEBYTES_H_
#define FENDRO_GENERATOR_TEXT_SOURCEBYTES_H_

#include <istream>
#include <streambuf>
#include <string>
#include <string_view>

/// Reads what is left of the descriptor into bytes (appending), in blocks
/// as large as the file when its size is known. False after a read error.
bool readAllBytes(int descriptor, std::string& bytes);

/// An input stream over bytes someone else holds, for as long as they do:
/// no copy, no system call per line. readSourceLine takes its lines straight
/// from the bytes.
class bytesStream : public std::istream {
 public:
  explicit bytesStream(std::string_view bytes);

  /// The bytes not read yet, and taking n of them.
  std::string_view rest() const { return buffer_.rest(); }
  void take(std::size_t n) { buffer_.take(n); }

  /// The stream as a bytesStream, or null for any other stream.
  static bytesStream* of(std::istream& in) { return static_cast<bytesStream*>(in.pword(kSlot)); }

  /// The lines taken so far (readSourceLine counts them here rather than in
  /// the stream's own word, which costs a call per line).
  long linesRead = 0;

 private:
  /// Where a stream says that it is a bytesStream.
  static inline const int kSlot = std::ios_base::xalloc();

  class viewBuffer : public std::streambuf {
   public:
    explicit viewBuffer(std::string_view bytes) {
      char* begin = const_cast<char*>(bytes.data());  // read only: no put area
      setg(begin, begin, begin + bytes.size());
    }
    std::string_view rest() const {
      return std::string_view(gptr(), static_cast<std::size_t>(egptr() - gptr()));
    }
    void take(std::size_t n) { gbump(static_cast<int>(n)); }
  };
  viewBuffer buffer_;
};

#endif  // FENDRO_GENERATOR_TEXT_SOURCEBYTES_H_
