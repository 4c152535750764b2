// Turning uil's line numbers back into the file's.
#include "uilfront/uilLineNumbers.h"

#include <algorithm>

uilLineNumbers uilLineNumbers::ofText(std::string_view text) {
  uilLineNumbers numbers;
  long long line = 1;
  long long uilLine = 1;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    const bool lineEnd = end != std::string_view::npos;
    const long long length = static_cast<long long>(lineEnd ? end : text.size());
    // Full stretches, then the rest; with a line end the rest may be empty
    // and still a line of its own.
    long long uilLines = length / kStretchChars + (lineEnd || length % kStretchChars != 0 ? 1 : 0);
    uilLines = std::max(uilLines, 1LL);
    if (uilLines > 1) {
      numbers.longLines_.push_back({line, uilLine, uilLines});
    }
    uilLine += uilLines;
    ++line;
    text.remove_prefix(lineEnd ? end + 1 : text.size());
  }
  return numbers;
}

filePlace uilLineNumbers::fileLine(long long uilLine) const {
  // The last long line that starts at or before uilLine.
  auto after = std::upper_bound(
      longLines_.begin(), longLines_.end(), uilLine,
      [](long long wanted, const longLine& entry) { return wanted < entry.firstUilLine; });
  if (uilLine < 1 || after == longLines_.begin()) {
    return {uilLine, 0};
  }
  const longLine& entry = *(after - 1);
  if (uilLine < entry.firstUilLine + entry.uilLines) {
    return {entry.line, uilLine - entry.firstUilLine};
  }
  // Past it, every line counts once more than in the file.
  return {entry.line + 1 + (uilLine - entry.firstUilLine - entry.uilLines), 0};
}
