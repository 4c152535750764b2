// Writing and reading the records of a line map.
#include "files/lineMapFormat.h"

#include <charconv>

namespace {

/// A decimal number of at least 1 that ends at a space; advances text past
/// the space.
bool readPositive(std::string_view& text, long long& value) {
  const std::size_t space = text.find(' ');
  // A space at position 0 means an empty field, so two spaces in a row between numbers are refused
  // here.
  if (space == std::string_view::npos || space == 0) {
    return false;
  }
  const char* first = text.data();
  const char* last = text.data() + space;
  // Overflow comes back in failure, and the conversion stops at the first character that is no
  // digit: "1x" leaves end short of last and is refused rather than read as 1.
  auto [end, failure] = std::from_chars(first, last, value);
  if (failure != std::errc() || end != last || value < 1 || *first == '+' || *first == '-') {
    return false;
  }
  text.remove_prefix(space + 1);
  return true;
}

/// The path field with its two escapes undone; false on any other escape.
bool unescapePath(std::string_view text, std::string& path) {
  path.clear();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\') {
      path += text[i];
      continue;
    }
    // This has to come before the ++i below, which would otherwise read past the end of a path
    // whose last character is a backslash.
    if (i + 1 == text.size()) {
      return false;
    }
    const char escaped = text[++i];
    if (escaped == '\\') {
      path += '\\';
    } else if (escaped == 'n') {
      path += '\n';
    } else {
      return false;
    }
  }
  return !path.empty();
}

std::string headerError() {
  return "line 1: not \"" + std::string(kLineMapHeader) + "\"";
}

}  // namespace

// Nothing is checked here: parseLineMap refuses the map later if outLine falls below the previous
// record's, a line number is below 1, step is neither 0 nor 1, or path is empty.
void appendLineMapRecord(std::string& text, long long outLine, long long sourceLine, int step,
                         std::string_view path) {
  text += std::to_string(outLine);
  text += ' ';
  text += std::to_string(sourceLine);
  text += ' ';
  text += std::to_string(step);
  text += ' ';
  // Spaces need no escape because the path is the last field; a raw line end would split the
  // record in two.
  for (char c : path) {
    if (c == '\\') {
      text += "\\\\";
    } else if (c == '\n') {
      text += "\\n";
    } else {
      text += c;
    }
  }
  text += '\n';
}

std::optional<std::vector<lineMapRecord>> parseLineMap(std::string_view text, std::string& error) {
  std::vector<lineMapRecord> records;
  long long lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // Without a line end, end is npos and end + 1 would wrap to 0, removing nothing and looping
    // forever. A last line without its line end is therefore read like the others.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (lineNumber == 1) {
      if (line != kLineMapHeader) {
        error = headerError();
        return std::nullopt;
      }
      continue;
    }
    lineMapRecord record;
    // Each readPositive call consumes its field, so line starts at STEP by the time line[0] is
    // tested. STEP "10" fails because line[1] is '0', not a space.
    if (!readPositive(line, record.outLine) || !readPositive(line, record.sourceLine) ||
        line.size() < 2 || (line[0] != '0' && line[0] != '1') || line[1] != ' ') {
      error = "line " + std::to_string(lineNumber) + ": not OUTLINE SRCLINE STEP PATH";
      return std::nullopt;
    }
    record.step = line[0] - '0';
    if (!unescapePath(line.substr(2), record.path)) {
      error = "line " + std::to_string(lineNumber) + ": bad path";
      return std::nullopt;
    }
    // Equal values pass; the earlier record then covers no output lines.
    if (!records.empty() && record.outLine < records.back().outLine) {
      error = "line " + std::to_string(lineNumber) + ": OUTLINE below the one before";
      return std::nullopt;
    }
    records.push_back(std::move(record));
  }
  // Only an empty text gets here with no line counted. A header alone is a valid map with no
  // records.
  if (lineNumber == 0) {
    error = headerError();
    return std::nullopt;
  }
  return records;
}
