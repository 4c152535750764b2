// Opening a file by the name an include statement gives: the drive and colon
// rules, then the name itself, then each -I directory in order. The merge
// opens its sources this way, and the generator its handler files.
#ifndef FENDRO_FILES_INCLUDEPATH_H_
#define FENDRO_FILES_INCLUDEPATH_H_

#include <sys/stat.h>

#include <string>
#include <vector>

/// The -I directories in command-line order, as the command line gave
/// them; the run hands them down to the merge and the generator.
using includeDirectories = std::vector<std::string>;

/// A file opened for reading, with what the system said of it at opening;
/// descriptor -1 when nothing opened, and error then says why (an errno
/// value). The caller closes the descriptor.
struct openedFile {
  int descriptor = -1;
  struct stat info {};
  int error = 0;

  /// Nothing opened because there is no file by that name (a directory
  /// counts as none), rather than a file that could not be opened: no
  /// permission, no descriptor left.
  bool missing() const;
};

/// Opens the file at path for reading. A directory (which the system would
/// open) and the empty path never open.
openedFile openFileForReading(const std::string& path);

/// Opens the file by the include rules, searching the directories after the
/// name itself; path receives the path it was opened under, or, when nothing
/// opened, the name after the colon rule. When nothing opened, the error is
/// the first one of the search that was not a missing file, if any: what
/// stopped a file that is there.
openedFile openIncludeFile(const std::string& name, const includeDirectories& directories,
                           std::string& path);

#endif  // FENDRO_FILES_INCLUDEPATH_H_
