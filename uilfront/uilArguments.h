// What fendro-uil needs to know of uil's command line: which argument is the
// file being compiled, and where that file's line map is by default.
#ifndef FENDRO_UILFRONT_UILARGUMENTS_H_
#define FENDRO_UILFRONT_UILARGUMENTS_H_

#include <optional>
#include <string>
#include <vector>

/// The source file among uil's arguments: the first one that is neither an
/// option nor the value of -o, -v or -wmd; nullopt when there is none.
std::optional<std::string> findUilSource(const std::vector<std::string>& args);

/// The map written beside a merged file: its name with the last extension
/// (if any) replaced by ".linemap" (build/app.uil: build/app.linemap).
std::string defaultLineMapPath(const std::string& merged);

#endif  // FENDRO_UILFRONT_UILARGUMENTS_H_
