// The line map the merge writes beside a merged file: which original file
// and line each line of the merged output came from.
//
//   fendro-linemap 1
//   OUTLINE SRCLINE STEP PATH
//
// Each record covers the merged lines from OUTLINE up to the next record's
// OUTLINE (the last one to the end); they come from PATH starting at SRCLINE,
// one source line per merged line when STEP is 1, all from SRCLINE when it
// is 0. PATH is the rest of the line, with "\\" for a backslash and "\n" for
// a line end.
#ifndef FENDRO_UILFRONT_LINEMAP_H_
#define FENDRO_UILFRONT_LINEMAP_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sourceLocation {
  std::string path;
  long long line = 0;
};

struct lineMapRecord {
  long long outLine = 0;
  long long sourceLine = 0;
  int step = 0;
  std::string path;
};

class lineMap {
 public:
  /// Reads the text of a map; nullopt, with the reason in error (naming the
  /// map's line), when the text is not a map of this version.
  static std::optional<lineMap> parse(std::string_view text, std::string& error);

  /// Where line `line` of the merged output came from; nullopt before the
  /// first record, for a line number below 1, or when the result overflows.
  std::optional<sourceLocation> locate(long long line) const;

  const std::vector<lineMapRecord>& records() const { return records_; }

 private:
  std::vector<lineMapRecord> records_;
};

/// The whole map file at path, parsed; nullopt with the reason in error.
std::optional<lineMap> readLineMapFile(const std::string& path, std::string& error);

#endif  // FENDRO_UILFRONT_LINEMAP_H_
