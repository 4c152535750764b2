// Writing the top-level file of the tree as generated UIL: its values, its
// string tables, a block per form, group and atom, and its include lines.
#ifndef FENDRO_GENERATOR_WRITER_UILSERIALIZER_H_
#define FENDRO_GENERATOR_WRITER_UILSERIALIZER_H_

#include <ostream>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilForm.h"
#include "generator/objects/uilGroup.h"
#include "generator/objects/uilObject.h"
#include "generator/reader/uilFile.h"
#include "generator/writer/generatedOrigin.h"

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
  /// Writes the file to a stream the caller opened. With origins, each
  /// object's lines are recorded there as coming from its header line in its
  /// source, everything else from sourcePath (line 1).
  void serializeTo(std::ostream& out, uilFile& file, generatedOrigins* origins = nullptr,
                   const std::string& sourcePath = std::string());
  /// The same to a file the caller opened and keeps open, in large writes;
  /// false when it could not be written whole.
  bool serializeTo(int descriptor, uilFile& file, generatedOrigins* origins = nullptr,
                   const std::string& sourcePath = std::string());

  /// One "value" line per entry, in descending name order.
  void writeValues(std::ostream& out, const velmoTextMap& values);
  /// Two "!" lines, then a block per form, group and atom; handlers write
  /// nothing.
  void writeObjects(std::ostream& out, uilObjectList& objects);
  void writeForm(std::ostream& out, uilForm& form);
  void writeGroup(std::ostream& out, uilGroup& group);
  void writeAtom(std::ostream& out, uilAtom& atom);
};

#endif  // FENDRO_GENERATOR_WRITER_UILSERIALIZER_H_
