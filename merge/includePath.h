// Opening a file by the name an include statement gives: the drive and colon
// rules, then the name itself, then each -I directory in order.
#ifndef FENDRO_MERGE_INCLUDEPATH_H_
#define FENDRO_MERGE_INCLUDEPATH_H_

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

/// The -I directories in command-line order; set once per run.
void setIncludeDirectories(std::vector<std::string> directories);
const std::vector<std::string>& includeDirectories();

/// Opens the file, or returns null; path receives the path it was opened
/// under, or, when nothing opened, the name after the colon rule. A path
/// that names a directory never opens.
FILE* openIncludeFile(const std::string& name, const char* mode, std::string& path);

/// fopen that refuses directories (which fopen on this platform opens).
FILE* openFileOnly(const std::string& path, const char* mode);

/// A file opened for reading by the same rules as openIncludeFile, as a
/// descriptor with what the system said of it at opening; descriptor -1
/// when nothing opened.
struct openedFile {
  int descriptor = -1;
  struct stat info {};
};
openedFile openIncludeDescriptor(const std::string& name, std::string& path);

#endif  // FENDRO_MERGE_INCLUDEPATH_H_
