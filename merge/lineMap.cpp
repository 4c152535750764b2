// Where each line of the merged output came from.
#include "merge/lineMap.h"

#include <algorithm>
#include <cstring>

#include "files/lineMapFormat.h"

// Keeps the line map as runs: a record holds from its output line until the next record begins,
// and its step, 1 or 0, tells whether the source line moves along with the output. add() and
// fromGenerated() find the output lines that start in the bytes, begin() opens a record only where
// the last one does not already foretell the line, and advance() then moves the shared output
// position, so it must come last.
const generatedOrigin* originOf(const std::vector<generatedOrigin>& origins, long generatedLine) {
  auto after = std::upper_bound(
      origins.begin(), origins.end(), generatedLine,
      [](long wanted, const generatedOrigin& origin) { return wanted < origin.firstLine; });
  return after == origins.begin() ? nullptr : &*(after - 1);
}

int lineMap::pathNumber(const std::string& path) {
  // A known path keeps its number; a new one gets its index in paths_, so both must grow together.
  auto [entry, added] = numbers_.emplace(path, static_cast<int>(paths_.size()));
  if (added) {
    paths_.push_back(path);
  }
  return entry->second;
}

void lineMap::begin(long outLine, long sourceLine, int step, int path) {
  if (!records_.empty()) {
    const record& last = records_.back();
    bool continues = last.path == path && last.step == step &&
                     last.sourceLine + step * (outLine - last.outLine) == sourceLine;
    if (continues) {
      return;
    }
    if (last.outLine == outLine) {
      records_.pop_back();  // it never covered a line
      begin(outLine, sourceLine, step, path);
      return;
    }
  }
  records_.push_back({outLine, sourceLine, step, path});
}

bool lineMap::firstLineStart(std::string_view bytes, long& outLine, std::size_t& offset) const {
  if (atLineStart_) {
    outLine = outLine_;
    offset = 0;
    return true;
  }
  std::size_t end = bytes.find('\n');
  // A line end as the last byte starts no line here; the next bytes find atLineStart_ set.
  if (end == std::string_view::npos || end + 1 == bytes.size()) {
    return false;
  }
  outLine = outLine_ + 1;
  offset = end + 1;
  return true;
}

void lineMap::advance(std::string_view bytes) {
  outLine_ += std::count(bytes.begin(), bytes.end(), '\n');
  atLineStart_ = bytes.back() == '\n';
}

void lineMap::add(int path, long line, int step, std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  long outLine;
  std::size_t offset;
  if (firstLineStart(bytes, outLine, offset)) {
    // A line that starts after the bytes' first line end is the next one.
    begin(outLine, offset == 0 ? line : line + step, step, path);
  }
  advance(bytes);
}

void lineMap::fromGenerated(const std::vector<generatedOrigin>& origins, long generatedLine,
                            std::string_view bytes) {
  // Each line that starts in the bytes takes the origin of its generated
  // line: the last origin that begins at or before it.
  std::size_t at = 0;
  long line = generatedLine;
  bool lineStart = atLineStart_;
  long outLine = outLine_;
  while (at < bytes.size()) {
    if (lineStart) {
      // Without an origin no record begins, and the line falls to the record before it, if any.
      if (const generatedOrigin* origin = originOf(origins, line)) {
        begin(outLine, origin->line, 0, pathNumber(origin->path));
      }
    }
    const void* end = std::memchr(bytes.data() + at, '\n', bytes.size() - at);
    if (end == nullptr) {
      break;
    }
    at = static_cast<std::size_t>(static_cast<const char*>(end) - bytes.data()) + 1;
    ++line;
    ++outLine;
    lineStart = true;
  }
  advance(bytes);
}

std::string lineMap::text() const {
  std::string text(kLineMapHeader);
  text += '\n';
  for (const record& r : records_) {
    appendLineMapRecord(text, r.outLine, r.sourceLine, r.step,
                        paths_[static_cast<std::size_t>(r.path)]);
  }
  return text;
}
