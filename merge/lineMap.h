// Recording, as the merge writes its output, which file and line each
// output line came from, and the line map made of it (its text:
// files/lineMapFormat.h). Written when FENDRO_LINEMAP names a file.
#ifndef FENDRO_MERGE_LINEMAP_H_
#define FENDRO_MERGE_LINEMAP_H_

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "generator/formHandlerPipeline.h"

/// The origin a generated line takes: the last one that begins at or
/// before it; null before the first.
const generatedOrigin* originOf(const std::vector<generatedOrigin>& origins, long generatedLine);

class lineMap {
 public:
  /// The number standing for a path in the records.
  int pathNumber(const std::string& path);
  /// The path a number stands for.
  const std::string& pathName(int number) const { return paths_[static_cast<std::size_t>(number)]; }

  /// Bytes written as they stand in a source, its first byte on line.
  void fromSource(int path, long line, std::string_view bytes) { add(path, line, 1, bytes); }
  /// Bytes that all stand for one line of a source.
  void forLine(int path, long line, std::string_view bytes) { add(path, line, 0, bytes); }
  /// Bytes copied from a generated file, its first byte on generatedLine;
  /// origins in ascending order of their first line.
  void fromGenerated(const std::vector<generatedOrigin>& origins, long generatedLine,
                     std::string_view bytes);

  /// The whole map as text.
  std::string text() const;

  struct record {
    long outLine;
    long sourceLine;
    int step;
    int path;
  };
  const std::vector<record>& records() const { return records_; }

 private:
  void add(int path, long line, int step, std::string_view bytes);
  void begin(long outLine, long sourceLine, int step, int path);
  // The output line on which a line of the bytes starts, if one does: the
  // current line when the output stands at a line start, else the one
  // after the bytes' first line end.
  bool firstLineStart(std::string_view bytes, long& outLine, std::size_t& offset) const;
  void advance(std::string_view bytes);

  std::vector<record> records_;
  std::vector<std::string> paths_;
  std::unordered_map<std::string, int> numbers_;
  long outLine_ = 1;
  bool atLineStart_ = true;
};

#endif  // FENDRO_MERGE_LINEMAP_H_
