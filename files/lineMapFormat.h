// The line map: which file and line each line of a merged output came from.
// The merge writes it beside the output when asked; fendro-uil reads it to
// put uil's messages back at their sources. Its text is
//
//   fendro-linemap 1
//   OUTLINE SRCLINE STEP PATH
//   ...
//
// one record per line. A record covers the output lines from OUTLINE up to
// the next record's OUTLINE (the last one to the end of the output); they
// come from PATH, starting at line SRCLINE, each output line one source line
// further when STEP is 1, all of them from SRCLINE when STEP is 0 (marker
// lines, generated objects). OUTLINE never goes down from one record to the
// next. PATH is the file's name as the merge opened it (a relative name is
// relative to the folder the merge ran in) and the rest of the line, with a
// backslash written "\\" and a line end "\n".
#ifndef FENDRO_FILES_LINEMAPFORMAT_H_
#define FENDRO_FILES_LINEMAPFORMAT_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

/// The first line of every map, without its line end.
inline constexpr std::string_view kLineMapHeader = "fendro-linemap 1";

struct lineMapRecord {
  long long outLine = 0;
  long long sourceLine = 0;
  int step = 0;
  std::string path;
};

/// Appends one record, with its line end, to the text of a map.
void appendLineMapRecord(std::string& text, long long outLine, long long sourceLine, int step,
                         std::string_view path);

/// The records of a map's text; nullopt, with the reason in error (naming
/// the map's line), when the text is not a map of this version.
std::optional<std::vector<lineMapRecord>> parseLineMap(std::string_view text, std::string& error);

#endif  // FENDRO_FILES_LINEMAPFORMAT_H_
