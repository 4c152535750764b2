// An output stream onto an open file descriptor, written in large blocks.
// The generated file is private to the run and read only once it is
// complete, so nothing is gained by writing it line by line: a flush of the
// stream (std::endl) keeps the bytes, and finish() writes them out.
#ifndef FENDRO_GENERATOR_WRITER_DESCRIPTOROUTPUT_H_
#define FENDRO_GENERATOR_WRITER_DESCRIPTOROUTPUT_H_

#include <cstddef>
#include <ostream>
#include <streambuf>
#include <vector>

class descriptorBuffer : public std::streambuf {
 public:
  explicit descriptorBuffer(int descriptor);
  descriptorBuffer(const descriptorBuffer&) = delete;
  descriptorBuffer& operator=(const descriptorBuffer&) = delete;

  /// Writes what is held; false when any write so far failed.
  bool finish();

 protected:
  int_type overflow(int_type c) override;
  std::streamsize xsputn(const char* bytes, std::streamsize count) override;
  int sync() override { return 0; }

 private:
  bool writeOut();

  int descriptor_;
  bool failed_ = false;
  std::vector<char> block_;
};

#endif  // FENDRO_GENERATOR_WRITER_DESCRIPTOROUTPUT_H_
