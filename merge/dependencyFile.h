// The files a run read, for the build tool that runs it: a rule in the Make
// syntax, written when FENDRO_DEPFILE names a file, in a spelling that GNU
// make and Ninja both read back as the very names written.
#ifndef FENDRO_MERGE_DEPENDENCYFILE_H_
#define FENDRO_MERGE_DEPENDENCYFILE_H_

#include <optional>
#include <string>
#include <vector>

/// Why a name has no spelling that GNU make and Ninja both read back as
/// the name ("it holds ';'", "it ends in ':'"); none when it has one.
std::optional<std::string> unwritableBecause(const std::string& name);

/// A name as a word of a rule, for a name with a spelling: a space, "#" and
/// ":" behind a backslash (the backslashes before a space doubled), "$" as
/// "$$".
std::string makeWord(const std::string& name);

/// "target: prerequisite ...\n", then "prerequisite:\n" for each, so that
/// a file the build no longer has does not stop Make. Every name must have
/// a spelling.
std::string dependencyRule(const std::string& target,
                           const std::vector<std::string>& prerequisites);

/// The text of dependency file depfile: the rule. Fails the run when a
/// name has no spelling.
std::string dependencyFileText(const std::string& target,
                               const std::vector<std::string>& prerequisites, const char* depfile);

#endif  // FENDRO_MERGE_DEPENDENCYFILE_H_
