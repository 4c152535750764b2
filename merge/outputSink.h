// The merged output file, written in large blocks. It is a file the run
// replaces whole (files/replacedFile.h): a failed or interrupted run leaves
// the output name as it was.
#ifndef FENDRO_MERGE_OUTPUTSINK_H_
#define FENDRO_MERGE_OUTPUTSINK_H_

#include <sys/types.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/replacedFile.h"

class outputSink {
 public:
  outputSink() = default;
  outputSink(const outputSink&) = delete;
  outputSink& operator=(const outputSink&) = delete;

  /// Prepares the output; false when it cannot be written.
  bool open(const std::string& name);
  bool isOpen() const { return file_.isOpen(); }

  /// True when the file of device and inode is the file the output will
  /// replace (the output, or the file its link points to). An output that
  /// is not a regular file is never a source file.
  bool replaces(dev_t device, ino_t inode) const { return file_.replaces(device, inode); }
  /// The file under the output's name.
  const replacedFile& file() const { return file_; }

  /// Appends bytes; the merge fails when the file cannot take them.
  void write(std::string_view bytes) {
    if (bytes.size() > buffer_.size() - used_) {
      makeRoom(bytes);
      return;
    }
    std::memcpy(buffer_.data() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
  }
  void write(char c) { write(std::string_view(&c, 1)); }

  /// Writes what is buffered; fails the merge when the bytes could not all
  /// be written.
  void finish();
  /// Puts the complete file in place; fails the merge when it cannot.
  void putInPlace();
  /// The way out of a failed run: the scratch file goes, the output name
  /// keeps what it had.
  void abandon();

 private:
  void makeRoom(std::string_view bytes);
  bool flush();
  [[noreturn]] void fail();

  std::string name_;  // as given, for messages
  replacedFile file_;
  bool failed_ = false;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

#endif  // FENDRO_MERGE_OUTPUTSINK_H_
