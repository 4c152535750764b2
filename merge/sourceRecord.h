// Every file a run reads, as it is opened: none of them may be the output
// (the merge would destroy its own source), and together they are what the
// output depends on.
#ifndef FENDRO_MERGE_SOURCERECORD_H_
#define FENDRO_MERGE_SOURCERECORD_H_

#include <sys/stat.h>

#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "merge/outputSink.h"

enum class sourceRole { input, include, handler };

class sourceRecord {
 public:
  /// keepPaths: remember the files read (a dependency file or a line map
  /// needs them).
  sourceRecord(const outputSink& output, const std::string& outputName, bool keepPaths)
      : output_(output), outputName_(outputName), keepPaths_(keepPaths) {}

  /// Fails the run when the file opened as name (found at path) is the
  /// output; otherwise remembers the path, once, in order of first reading.
  void opened(sourceRole role, const std::string& name, const std::string& path,
              const struct stat& info);

  /// The paths read, absolute, each once, in order of first reading.
  const std::vector<std::string>& paths() const { return paths_; }

  /// True when the file at path (links followed) is one the run read, or
  /// the file the output replaces.
  bool readOrReplaced(const std::string& path) const;

 private:
  const outputSink& output_;
  const std::string& outputName_;
  bool keepPaths_;
  std::vector<std::string> paths_;
  std::unordered_set<std::string> seen_;
  // Device and inode of every file read.
  std::set<std::pair<dev_t, ino_t>> identities_;
};

#endif  // FENDRO_MERGE_SOURCERECORD_H_
