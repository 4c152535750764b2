// Files a run makes for itself (the unfinished output, the generated UIL,
// the dependency file and line map before they are complete): each is
// created exclusively under a name nobody can guess, removed when the run
// fails or is interrupted, and only renamed into place when complete.
#ifndef FENDRO_MERGE_SCRATCHFILE_H_
#define FENDRO_MERGE_SCRATCHFILE_H_

#include <string>

/// Interrupts (SIGINT, SIGTERM, SIGHUP) remove every scratch file that
/// exists and end the process with status 128 + the signal number. A write
/// beyond the file-size limit fails as a write instead of ending the process
/// (SIGXFSZ ignored). Called once, at the start of a run.
void installInterruptCleanup();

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

#endif  // FENDRO_MERGE_SCRATCHFILE_H_
