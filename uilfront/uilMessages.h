// uil's messages end with a location line, "\t\t line: N  file: NAME" (or
// "\t\t line: N  position: P  file: NAME"); these put the original file and
// line in place of the merged file's, in the same layout.
#ifndef FENDRO_UILFRONT_UILMESSAGES_H_
#define FENDRO_UILFRONT_UILMESSAGES_H_

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "uilfront/lineMapIndex.h"
#include "uilfront/uilLineNumbers.h"

struct uilLocation {
  long long line = 0;
  std::string_view position;  ///< "  position: P" as printed, or empty
  std::string_view file;
};

/// The parts of a location line (without its line end); nullopt for any
/// other line.
std::optional<uilLocation> parseLocationLine(std::string_view text);

/// The location line for line and file, with the position part as given.
std::string formatLocationLine(long long line, std::string_view position, std::string_view file);

/// Whether a file name uil printed is the merged file the map belongs to.
using mergedFileTest = std::function<bool(std::string_view)>;

/// The merged file a run of uil compiles: its map, which names it, and how
/// uil numbers its lines.
struct mergedFile {
  const lineMapIndex& map;
  mergedFileTest isMerged;
  uilLineNumbers numbers;
};

/// Where a location uil printed stands in the sources: the original file
/// and line when it is in the merged file and the map covers it; stretch
/// is set to the stretch of a long line it falls on (else 0).
std::optional<sourceLocation> originalPlace(const uilLocation& location, const mergedFile& merged,
                                            long long& stretch);

/// The line, rewritten when it is a location in the merged file that the
/// map covers; otherwise the same bytes.
std::string rewriteUilLine(std::string_view text, const mergedFile& merged);

#endif  // FENDRO_UILFRONT_UILMESSAGES_H_
