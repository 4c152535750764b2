// A new file under a name nobody can guess: the one way the run makes the
// files of its own (the unfinished output, the side files, the generated
// UIL).
#ifndef FENDRO_FILES_UNIQUEFILE_H_
#define FENDRO_FILES_UNIQUEFILE_H_

#include <string>

/// Creates directory/prefixXXXXXX exclusively (mode 0600, closed on exec),
/// open for reading and writing, and puts its name in name. Returns the
/// descriptor, or -1 (name untouched) when the directory takes no file.
int createUniqueFile(const std::string& directory, const std::string& prefix, std::string& name);

#endif  // FENDRO_FILES_UNIQUEFILE_H_
