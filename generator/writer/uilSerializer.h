// Writing the top-level file of the tree as generated UIL: its values, its
// string tables, a block per form, group and atom, and its include lines.
#ifndef FENDRO_GENERATOR_WRITER_UILSERIALIZER_H_
#define FENDRO_GENERATOR_WRITER_UILSERIALIZER_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilForm.h"
#include "generator/objects/uilGroup.h"
#include "generator/objects/uilObject.h"
#include "generator/reader/uilFile.h"
#include "generator/writer/generatedOrigin.h"

/// One block of generated UIL as it is handed over: its text, ending with
/// a line end, and where each of its lines starts that the merge's keyword
/// rules may touch (one whose first word may begin a keyword, by
/// files/pieceKeyword.h, or longer than one piece), in ascending order. No
/// piece of any other line may begin a keyword.
struct generatedBlock {
  std::string_view text;
  std::span<const std::uint32_t> keywordLines;
};

/// Generated UIL handed, a block at a time, to whoever takes it: each block
/// ends with a line end, and the blocks in order are the text. The tree's
/// part is written while the tree is there; the include lines, which end
/// the text, may be written after it is gone.
class generatedText {
 public:
  /// Takes one block; false refuses it and every one after.
  using blockTaker = std::function<bool(const generatedBlock& block)>;
  /// With origins, each object's lines are recorded there as coming from
  /// its header line in its source, everything else from sourcePath (line
  /// 1).
  generatedText(blockTaker take, generatedOrigins* origins, const std::string& sourcePath);
  ~generatedText();
  generatedText(const generatedText&) = delete;
  generatedText& operator=(const generatedText&) = delete;

  /// The file's values, string-table lines and objects.
  void writeTree(uilFile& file);
  /// The include lines that end the text: the file's, or a copy of them.
  void writeIncludeLines(const velmoStringList& lines);
  void writeIncludeLines(const std::vector<std::string>& lines);
  /// Hands over what is held; false when a block was refused.
  bool finish();

 private:
  struct state;
  std::unique_ptr<state> state_;
};

class Serializer {
 public:
  virtual ~Serializer() = default;
  /// Writes the file to the first of the output names. Returns false when
  /// the output could not be opened or not be written whole.
  virtual bool serialize(const velmoStringList& outputNames, uilFile& file) = 0;
};

class uilSerializer : public Serializer {
 public:
  bool serialize(const velmoStringList& outputNames, uilFile& file) override;
  /// Writes the file to a stream the caller opened, with origins as
  /// generatedText records them.
  void serializeTo(std::ostream& out, uilFile& file, generatedOrigins* origins = nullptr,
                   const std::string& sourcePath = std::string());

  /// One "value" line per entry, in descending name order.
  void writeValues(std::ostream& out, const runTextMap& values);
  /// Two "!" lines, then a block per form, group and atom; handlers write
  /// nothing.
  void writeObjects(std::ostream& out, uilObjectList& objects);
  void writeForm(std::ostream& out, uilForm& form);
  void writeGroup(std::ostream& out, uilGroup& group);
  void writeAtom(std::ostream& out, uilAtom& atom);
};

#endif  // FENDRO_GENERATOR_WRITER_UILSERIALIZER_H_
