// Every file a run reads, checked against the output and remembered.
#include "merge/sourceRecord.h"

#include "files/absolutePath.h"
#include "files/scratchFile.h"
#include "merge/mergeFailure.h"

bool sourceRecord::readOrReplaced(const std::string& path) const {
  struct stat info;
  // stat follows links, so a link is judged by the file it points to; a path that cannot be
  // examined, such as one that does not exist yet, matches nothing.
  if (stat(path.c_str(), &info) != 0) {
    return false;
  }
  // identities_ is filled only when keepPaths_ is set; otherwise just the output and the run's
  // scratch files can match here.
  return output_.replaces(info.st_dev, info.st_ino) ||
         isScratchFileOfTheRun(info.st_dev, info.st_ino) ||
         identities_.count({info.st_dev, info.st_ino}) != 0;
}

void sourceRecord::opened(sourceRole role, const std::string& name, const std::string& path,
                          const struct stat& info) {
  // A file the run made is output unfinished, and so is refused like the
  // output.
  if (output_.replaces(info.st_dev, info.st_ino) ||
      isScratchFileOfTheRun(info.st_dev, info.st_ino)) {
    const char* output = outputName_.c_str();
    switch (role) {
      case sourceRole::input:
        failMerge("\nERROR : output file %s is the input file %s\n\n", output, name.c_str());
      case sourceRole::include:
        failMerge("\nERROR : output file %s is the included file %s\n\n", output, name.c_str());
      case sourceRole::handler:
        failMerge("\nERROR : output file %s is the handler file %s\n\n", output, name.c_str());
    }
  }
  // The refusal above comes first because it must hold even for a run that remembers no paths.
  if (!keepPaths_) {
    return;
  }
  identities_.insert({info.st_dev, info.st_ino});
  std::string absolute = absolutePath(path);
  // insert copies the string into the set, so absolute can still be moved afterwards; the set
  // detects repeats while the vector keeps the order.
  if (seen_.insert(absolute).second) {
    paths_.push_back(std::move(absolute));
  }
}
