// The name under which a build tool finds a file the run opened again: an
// absolute path to that very file.
#ifndef FENDRO_FILES_ABSOLUTEPATH_H_
#define FENDRO_FILES_ABSOLUTEPATH_H_

#include <string>

/// The path of a file that opened, made absolute: its folder resolved by
/// the system (links and ".." as the opening followed them, so that the
/// result names the file that opened, never another one that a textual
/// "a/.." would lead to), its last component as given. When the folder
/// cannot be resolved any more, the current directory is put in front of a
/// relative path, which is otherwise kept as it is.
std::string absolutePath(const std::string& path);

#endif  // FENDRO_FILES_ABSOLUTEPATH_H_
