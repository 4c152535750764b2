// The generator's parser: its steps, which the pipeline calls in a fixed
// order, turn one form-handler source and its handler files into generated
// UIL.
#ifndef FENDRO_GENERATOR_MORVEXPARSER_H_
#define FENDRO_GENERATOR_MORVEXPARSER_H_

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generator/uilParser.h"
#include "generator/writer/generatedOrigin.h"
#include "generator/writer/uilSerializer.h"

class morvexParser : public uilParser {
 public:
  /// A parser for the source the caller opened (see openedSource), which
  /// must stay open and unchanged while the parser reads it; how says where
  /// handler files are searched and who hears of each file.
  morvexParser(const openedSource& source, treeReading how)
      : uilParser(source.path), source_(source), how_(std::move(how)) {}

  /// Reads the source and, recursively, its handler files into the tree.
  void readSourceTree();
  /// True when the top-level file declares at least one form handler.
  bool hasHandlers() const;
  /// Prunes every handler file to what its handler's title reaches.
  void resolveObjects();
  /// Merges the handler files, bottom up, into the top-level file.
  void resolveHandlers();
  /// Shortens the long value and object names of the top-level file.
  void shortenLongNames();
  /// Sorts the top-level file's include lines byte-wise and drops repeats.
  void sortIncludeLines();

  bool write(const std::optional<std::string>& outputName) override;
  /// Writes the generated UIL of the tree, all but the include lines that
  /// end it, and gives a copy of those, which outlives the tree.
  std::vector<std::string> writeTo(generatedText& text);

 private:
  openedSource source_;
  treeReading how_;
};

#endif  // FENDRO_GENERATOR_MORVEXPARSER_H_
