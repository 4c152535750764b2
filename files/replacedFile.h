// A file the run writes under a name it was given (the output, the
// dependency file, the line map). A regular file, or a name that does not
// exist yet, is written into a scratch file beside it, which takes the name
// only when it is complete, with the old file's mode and owner; a link is
// followed and the file it points to replaced. Anything else (a terminal,
// /dev/null, a pipe, /dev/stdout of a pipe) is written directly.
#ifndef FENDRO_FILES_REPLACEDFILE_H_
#define FENDRO_FILES_REPLACEDFILE_H_

#include <sys/types.h>

#include <string>

#include "files/scratchFile.h"

class replacedFile {
 public:
  replacedFile() = default;
  replacedFile(const replacedFile&) = delete;
  replacedFile& operator=(const replacedFile&) = delete;
  ~replacedFile();

  /// Prepares the name for writing; false when it cannot be written (a
  /// folder, a name ending in "/", a folder that takes no new file).
  bool open(const std::string& name);
  bool isOpen() const { return descriptor_ >= 0; }
  /// Where the bytes go.
  int descriptor() const { return descriptor_; }
  /// True for a file written as it stands, not replaced.
  bool writesDirectly() const { return direct_; }

  /// True when the file of device and inode is the one this replaces (the
  /// file at the name, or the one its link points to). It is held open for
  /// the whole run, so no file made meanwhile can take its identity. A file
  /// written directly is never a file that is replaced.
  bool replaces(dev_t device, ino_t inode) const {
    return hasTarget_ && device == targetDevice_ && inode == targetInode_;
  }
  /// True when the file this replaces is a scratch file of the run.
  bool replacesAScratchFile() const;
  /// True when this and other would end as the same file: the same file
  /// replaced, or the same new name in the same folder.
  bool samePlaceAs(const replacedFile& other) const;

  /// Closes the descriptor once everything is written; false when the
  /// system reports a write error there.
  bool finishWriting();
  /// Gives the complete file the name (nothing to do for a file written
  /// directly); false, the scratch file removed, when it cannot.
  bool putInPlace();
  /// The way out of a failed run: the scratch file goes, the name keeps
  /// what it had.
  void abandon();

 private:
  std::string destination_;  // the path renamed onto at the end
  scratchFile scratch_;
  int descriptor_ = -1;
  int held_ = -1;  // the replaced file, open for its identity
  bool direct_ = false;
  bool hasTarget_ = false;
  dev_t targetDevice_ = 0;
  ino_t targetInode_ = 0;
  // A new name: the identity of its folder and its last part.
  dev_t folderDevice_ = 0;
  ino_t folderInode_ = 0;
  std::string leaf_;
};

#endif  // FENDRO_FILES_REPLACEDFILE_H_
