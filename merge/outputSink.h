// The merged output file, written in large blocks.
#ifndef FENDRO_MERGE_OUTPUTSINK_H_
#define FENDRO_MERGE_OUTPUTSINK_H_

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

class outputSink {
 public:
  outputSink() = default;
  outputSink(const outputSink&) = delete;
  outputSink& operator=(const outputSink&) = delete;
  ~outputSink();

  /// Opens (and empties) the file; false when it cannot be opened.
  bool open(const std::string& name);
  bool isOpen() const { return file_ != nullptr; }

  /// Appends bytes; the merge fails when the file cannot take them.
  void write(std::string_view bytes) {
    if (buffer_.size() - used_ < bytes.size()) {
      makeRoom(bytes.size());
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void write(char c) { write(std::string_view(&c, 1)); }

  /// Writes what is buffered and closes the file; fails the merge when the
  /// bytes could not all be written.
  void close();
  /// Writes what it can and closes, reporting nothing: the way out of a
  /// failed run, which keeps what was already merged.
  void abandon();

 private:
  void makeRoom(std::size_t bytes);
  bool flush();

  FILE* file_ = nullptr;
  std::string name_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

#endif  // FENDRO_MERGE_OUTPUTSINK_H_
