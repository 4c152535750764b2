// One source file as the generator reads it: its objects, its form handlers
// with their references, its value table, its include lines and its
// string-table lines.
#ifndef FENDRO_GENERATOR_READER_UILFILE_H_
#define FENDRO_GENERATOR_READER_UILFILE_H_

#include <cstddef>
#include <istream>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilObject.h"
#include "generator/text/runTextContainers.h"

/// The file and line a value statement was read from (the path as kept by
/// keptSourcePath; null until the reader of the tree sets it).
struct valueOrigin {
  const std::string* path = nullptr;
  long line = 0;
};

class uilFile {
 public:
  /// Empty containers, each with an allocator adapter of its own; no name.
  uilFile() = default;
  /// Deletes every object and handler, then the containers with their texts.
  virtual ~uilFile();
  uilFile(const uilFile&) = delete;
  uilFile& operator=(const uilFile&) = delete;

  /// Applies the file-level statement rules to the lines of the stream until
  /// a read fails (the end of the input, or a line of 120 characters or more).
  /// Throws uilFileError "Empty file: " with source and detail "file empty"
  /// when the input holds no line at all; token errors pass through.
  /// With valueOrigins, each value's line is kept (getValueOrigins).
  void readSource(std::istream& in, bool valueOrigins = false);

  /// The file's own containers: resolution changes the object lists in place
  /// and the writer reads them. Nobody but the file deletes them.
  uilObjectList& getObjects() { return objects_; }
  uilObjectList& getHandlers() { return handlers_; }
  runTextMap& getValues() { return values_; }
  /// Where each value was read, by its name, when the reader was asked to
  /// keep it; resolution carries the entries along with the values.
  velmoMap<std::string, valueOrigin>& getValueOrigins() { return valueOrigins_; }
  velmoStringList& getIncludeLines() { return includeLines_; }
  velmoStringList& getStringTableLines() { return stringTableLines_; }

  /// The name of the form handler through which the file was reached; empty
  /// for the top-level source.
  std::string getName() const { return name_; }
  void setName(const std::string& name) { name_ = name; }

  /// How many handler references were read; the i-th belongs to the i-th
  /// handler as read (resolution may later drop handlers, never references).
  std::size_t getHandlerReferenceCount() const { return handlerReferences_.size(); }
  const velmoStringList& getHandlerReferences() const { return handlerReferences_; }

 private:
  uilObjectList objects_;
  uilObjectList handlers_;
  velmoStringList handlerReferences_;
  runTextMap values_;
  velmoMap<std::string, valueOrigin> valueOrigins_;
  velmoStringList includeLines_;
  velmoStringList stringTableLines_;
  std::string name_;
};

#endif  // FENDRO_GENERATOR_READER_UILFILE_H_
