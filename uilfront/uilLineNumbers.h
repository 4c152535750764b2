// uil reads its source in stretches of at most 131 characters: a longer line
// ("line truncated at 132 characters") counts as one line per stretch, and
// the line end alone as one more when the last stretch is full, so every
// message after it names a line further down than the file's own. These
// turn uil's line numbers back into the file's.
#ifndef FENDRO_UILFRONT_UILLINENUMBERS_H_
#define FENDRO_UILFRONT_UILLINENUMBERS_H_

#include <string_view>
#include <vector>

/// A line of the file, and which of uil's stretches of it (0 for the first).
struct filePlace {
  long long line = 0;
  long long stretch = 0;
};

class uilLineNumbers {
 public:
  /// The characters of one stretch.
  static constexpr long long kStretchChars = 131;

  /// The numbering of a file with this text.
  static uilLineNumbers ofText(std::string_view text);

  /// The file line that uil's line uilLine falls on (uilLine below 1
  /// passes unchanged).
  filePlace fileLine(long long uilLine) const;

 private:
  // Each file line that takes more than one of uil's lines: its number,
  // the uil line it starts on, and how many uil lines it takes.
  struct longLine {
    long long line;
    long long firstUilLine;
    long long uilLines;
  };
  std::vector<longLine> longLines_;
};

#endif  // FENDRO_UILFRONT_UILLINENUMBERS_H_
