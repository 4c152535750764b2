// The files a run read, for the build tool that runs it: a rule in the Make
// syntax that Make and Ninja read, written when FENDRO_DEPFILE names a file.
#ifndef FENDRO_MERGE_DEPENDENCYFILE_H_
#define FENDRO_MERGE_DEPENDENCYFILE_H_

#include <optional>
#include <string>
#include <vector>

/// A path as a word of a Make rule: a space or "#" behind a backslash (the
/// backslashes before it doubled), "$" as "$$". None when the path holds a
/// line end, which no rule can hold.
std::optional<std::string> makeWord(const std::string& path);

/// "target: dep dep ...\n"; none when a path cannot be written.
std::optional<std::string> dependencyRule(const std::string& target,
                                          const std::vector<std::string>& dependencies);

#endif  // FENDRO_MERGE_DEPENDENCYFILE_H_
