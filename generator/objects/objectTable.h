// What makes one object class different from the others, as one table: its
// kind, its keyed attribute fields (how each is read, where it is written,
// what the resolvers do with it) and whether it has a controls section. The
// reader, the resolvers and the writer all go by this table.
#ifndef FENDRO_GENERATOR_OBJECTS_OBJECTTABLE_H_
#define FENDRO_GENERATOR_OBJECTS_OBJECTTABLE_H_

#include <cstddef>
#include <istream>
#include <span>
#include <string>
#include <string_view>

#include "generator/objects/uilObjectKind.h"
#include "generator/text/sourceLine.h"

/// How an attribute line gives its value, as a view of the line or of
/// scratch; the stream is there for a value that stands on the next line.
using attributeValueReader = std::string_view (*)(std::istream& in, const lineView& line,
                                                  std::string& scratch);

/// The value of an attribute line: its assignment when the line holds ";",
/// otherwise the continuation value of the next line, which is consumed.
std::string_view lineOrNextLineValue(std::istream& in, const lineView& line, std::string& scratch);
/// The assignment on the line itself; no look at the next line.
std::string_view assignedValue(std::istream& in, const lineView& line, std::string& scratch);
/// The double-quoted text of the line.
std::string_view quotedValue(std::istream& in, const lineView& line, std::string& scratch);

/// What the resolvers do with a field, as bits.
enum fieldUse : unsigned {
  /// Merging a handler file: a reference to one of its values (at the start,
  /// or behind "+", "-", "*") gets the handler's prefix.
  kPrefixedValueReferences = 1u << 0,
  /// Long names: the whole field may be a renamed value's name.
  kNamesValue = 1u << 1,
  /// Long names: a renamed value's name may stand inside the text.
  kHoldsValueNames = 1u << 2,
};

/// One keyed attribute: the key text its line holds (and that the writer
/// puts in front of it), how its line is read and what the resolvers do
/// with it.
struct keyedField {
  std::string_view key;
  attributeValueReader read = lineOrNextLineValue;
  unsigned uses = 0;
};

struct objectTable {
  uilObjectKind kind;
  /// The fields, in the order the writer writes them; an object's field i
  /// is the value of fields[i].
  std::span<const keyedField> fields;
  /// The order in which a line is tested against the keys (substring tests,
  /// so the order decides: "form_xpos" sets the field of "form_x"), as
  /// indexes into fields.
  std::span<const unsigned char> tested;
  /// Any other argument line holding this text is kept, blank-stripped, as a
  /// pass-through line; null keeps every other line.
  const char* otherPrefix;
  /// The class reads and writes a controls section.
  bool hasControls;
  /// A text every key begins with: a line without it holds no key, and a
  /// key stands in a line only where it does, so a line is searched once,
  /// not once per key.
  std::string_view everyKeyHolds;
};

/// The most fields a class has.
inline constexpr std::size_t kMaxKeyedFields = 10;

#endif  // FENDRO_GENERATOR_OBJECTS_OBJECTTABLE_H_
