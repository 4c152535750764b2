// The merged output file, written in large blocks. A regular file (or a
// name that does not exist yet) is written into a scratch file beside it
// and renamed onto the name only when the merge is complete, so that a
// failed or interrupted run leaves the output name as it was. Anything else
// (a terminal, /dev/null, a pipe, a device) is written directly.
#ifndef FENDRO_MERGE_OUTPUTSINK_H_
#define FENDRO_MERGE_OUTPUTSINK_H_

#include <sys/types.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/scratchFile.h"

class outputSink {
 public:
  outputSink() = default;
  outputSink(const outputSink&) = delete;
  outputSink& operator=(const outputSink&) = delete;
  ~outputSink();

  /// Prepares the output; false when it cannot be written.
  bool open(const std::string& name);
  bool isOpen() const { return descriptor_ >= 0; }

  /// True when the file of device and inode is the file the output will
  /// replace (the output, or the file its link points to). An output that
  /// is not a regular file is never a source file.
  bool replaces(dev_t device, ino_t inode) const {
    return hasTarget_ && device == targetDevice_ && inode == targetInode_;
  }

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

  /// Writes what is buffered and puts the complete file in place; fails the
  /// merge when the bytes could not all be written.
  void close();
  /// The way out of a failed run: the scratch file goes, the output name
  /// keeps what it had.
  void abandon();

 private:
  void makeRoom(std::string_view bytes);
  bool flush();

  std::string name_;         // as given, for messages
  std::string destination_;  // the file renamed onto at the end
  scratchFile scratch_;
  int descriptor_ = -1;
  bool direct_ = false;
  bool failed_ = false;
  bool hasTarget_ = false;
  dev_t targetDevice_ = 0;
  ino_t targetInode_ = 0;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
};

#endif  // FENDRO_MERGE_OUTPUTSINK_H_
