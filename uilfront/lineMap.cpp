// Reading the line map and looking merged lines up in it.
#include "uilfront/lineMap.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>

namespace {

// Turns the text of a line map into records and finds the record that covers a merged line.
// readLineMapFile gathers the bytes and passes them to parse, which checks the header, takes each
// further line apart with readPositive and unescapePath, and gives up the whole map at the first
// bad line. locate searches by halving, so it depends on the OUTLINE order that parse enforces.
constexpr std::string_view kHeader = "fendro-linemap 1";

/// A decimal number of at least 1 that ends at a space; advances text past
/// the space.
bool readPositive(std::string_view& text, long long& value) {
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos || space == 0) {
    return false;
  }
  const char* first = text.data();
  const char* last = text.data() + space;
  auto [end, failure] = std::from_chars(first, last, value);
  // from_chars stops at the first character that is no digit, so "1x" leaves end short of last,
  // and a number too big for long long sets failure.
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
    if (i + 1 == text.size()) {
      return false;
    }
    // Stepping over the escaped character keeps it from being read again: two backslashes and an n
    // give a backslash and an n, not a line end.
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

}  // namespace

std::optional<lineMap> lineMap::parse(std::string_view text, std::string& error) {
  lineMap map;
  long long lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (lineNumber == 1) {
      if (line != kHeader) {
        error = "line 1: not \"fendro-linemap 1\"";
        return std::nullopt;
      }
      continue;
    }
    lineMapRecord record;
    // Each readPositive cuts its field off line, so the order matters: "5 7 1 /a b" leaves "1 /a
    // b", and the size check comes before the indexing.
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
    // Equal OUTLINEs are accepted; the earlier record then covers no lines, as locate takes the
    // last one that fits.
    if (!map.records_.empty() && record.outLine < map.records_.back().outLine) {
      error = "line " + std::to_string(lineNumber) + ": OUTLINE below the one before";
      return std::nullopt;
    }
    map.records_.push_back(std::move(record));
  }
  // An empty text never enters the loop, so the header check there has not run.
  if (lineNumber == 0) {
    error = "line 1: not \"fendro-linemap 1\"";
    return std::nullopt;
  }
  return map;
}

std::optional<sourceLocation> lineMap::locate(long long line) const {
  // The last record that starts at or before the line covers it.
  auto after =
      std::upper_bound(records_.begin(), records_.end(), line,
                       [](long long n, const lineMapRecord& record) { return n < record.outLine; });
  if (line < 1 || after == records_.begin()) {
    return std::nullopt;
  }
  const lineMapRecord& record = *(after - 1);
  long long source = record.sourceLine;
  if (record.step == 1 && __builtin_add_overflow(source, line - record.outLine, &source)) {
    return std::nullopt;
  }
  return sourceLocation{record.path, source};
}

std::optional<lineMap> readLineMapFile(const std::string& path, std::string& error) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    error = std::strerror(errno);
    return std::nullopt;
  }
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) {
    text.append(buffer, got);
  }
  // A directory opens on this platform and fails at the first read.
  const int readError = std::ferror(file) ? errno : 0;
  // fclose may change errno, so the read's error is saved before it.
  std::fclose(file);
  if (readError != 0) {
    error = std::strerror(readError);
    return std::nullopt;
  }
  return lineMap::parse(text, error);
}
