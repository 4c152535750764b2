// The folder a path names a file in: where the run puts a file that is to
// take the path's name by a rename.
#ifndef FENDRO_FILES_FOLDEROF_H_
#define FENDRO_FILES_FOLDEROF_H_

#include <string>

/// The folder part of a path ("." for none, "/" for the root).
std::string folderOf(const std::string& path);

#endif  // FENDRO_FILES_FOLDEROF_H_
