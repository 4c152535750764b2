// Looking merged lines up in a line map.
#include "uilfront/lineMapIndex.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

std::optional<sourceLocation> lineMapIndex::locate(long long line) const {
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

std::optional<lineMapIndex> readLineMapFile(const std::string& path, std::string& error) {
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
  std::fclose(file);
  if (readError != 0) {
    error = std::strerror(readError);
    return std::nullopt;
  }
  std::optional<std::vector<lineMapRecord>> records = parseLineMap(text, error);
  if (!records) {
    return std::nullopt;
  }
  return lineMapIndex(std::move(*records));
}
