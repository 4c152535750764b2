// Files a run makes for itself (the unfinished output, the generated UIL,
// the dependency file and line map before they are complete): each is
// created exclusively under a name nobody can guess, removed when the run
// fails or is interrupted, and only renamed into place when complete.
#ifndef FENDRO_FILES_SCRATCHFILE_H_
#define FENDRO_FILES_SCRATCHFILE_H_

#include <sys/types.h>

#include <string>

/// Removes every scratch file that exists; safe in a signal handler.
void removeEveryScratchFile();

/// True when the file of device and inode is a scratch file of the run: a
/// source that is one would read the run's own unfinished output.
bool isScratchFileOfTheRun(dev_t device, ino_t inode);

class scratchFile {
 public:
  scratchFile() = default;
  scratchFile(const scratchFile&) = delete;
  scratchFile& operator=(const scratchFile&) = delete;
  /// Removes the file when it was neither kept nor renamed.
  ~scratchFile();

  /// Creates directory/prefixXXXXXX (mode 0600, exclusive) and opens it for
  /// reading and writing; false when the directory takes no file.
  bool create(const std::string& directory, const std::string& prefix);
  /// Creates the file beside path, as FOLDER/.LEAF.fendroXXXXXX, to be
  /// renamed onto path once it is complete.
  bool createBeside(const std::string& path);

  int descriptor() const { return descriptor_; }
  const std::string& name() const { return name_; }
  bool exists() const { return !name_.empty(); }

  /// Closes the descriptor (the file stays); false when closing reports a
  /// write error.
  bool closeDescriptor();
  /// Gives the file its final name; false (file removed) when it cannot.
  bool renameTo(const std::string& path);
  /// Removes the file now; false when it could not be removed.
  bool remove();

 private:
  void forget();

  std::string name_;
  int descriptor_ = -1;
  struct registration* registration_ = nullptr;
};

/// The mode a new file gets from the process (0666 without the umask's
/// bits): what a complete scratch file is given before it takes its name.
unsigned modeForNewFile();

#endif  // FENDRO_FILES_SCRATCHFILE_H_
