// A line map read back, for looking merged lines up in it.
#ifndef FENDRO_UILFRONT_LINEMAPINDEX_H_
#define FENDRO_UILFRONT_LINEMAPINDEX_H_

#include <optional>
#include <string>
#include <vector>

#include "files/lineMapFormat.h"

struct sourceLocation {
  std::string path;
  long long line = 0;
};

class lineMapIndex {
 public:
  /// records: in the order of a map, OUTLINE never going down.
  explicit lineMapIndex(std::vector<lineMapRecord> records) : records_(std::move(records)) {}

  /// Where line `line` of the merged output came from; nullopt before the
  /// first record, for a line number below 1, or when the result overflows.
  std::optional<sourceLocation> locate(long long line) const;

 private:
  std::vector<lineMapRecord> records_;
};

/// The whole map file at path, parsed; nullopt with the reason in error.
std::optional<lineMapIndex> readLineMapFile(const std::string& path, std::string& error);

#endif  // FENDRO_UILFRONT_LINEMAPINDEX_H_
