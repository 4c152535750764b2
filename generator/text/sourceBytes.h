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
/// no copy, no system call per line.
class bytesStream : public std::istream {
 public:
  explicit bytesStream(std::string_view bytes) : std::istream(nullptr), buffer_(bytes) {
    rdbuf(&buffer_);
  }

 private:
  class viewBuffer : public std::streambuf {
   public:
    explicit viewBuffer(std::string_view bytes) {
      char* begin = const_cast<char*>(bytes.data());  // read only: no put area
      setg(begin, begin, begin + bytes.size());
    }
  };
  viewBuffer buffer_;
};

#endif  // FENDRO_GENERATOR_TEXT_SOURCEBYTES_H_
