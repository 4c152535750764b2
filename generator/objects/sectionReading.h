// Line rules that the section readers of all object classes share.
#ifndef FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_
#define FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_

#include <initializer_list>
#include <istream>
#include <string>

#include "adapters/velmoContainers.h"

/// True for the lines an arguments section passes over: lines with "{" or
/// "arguments", comment lines and blank lines.
bool isSkippedArgumentLine(const std::string& line);

/// The value of an attribute line: its assignment when the line holds ";",
/// otherwise the continuation value of the next line, which is consumed.
std::string lineOrNextLineValue(std::istream& in, const std::string& line);

/// How an attribute line gives its value; the stream is there for a value
/// that stands on the next line.
using attributeValueReader = std::string (*)(std::istream& in, const std::string& line);

/// One attribute of an arguments section: the key text, the field it sets
/// and how its line is read.
struct keyedField {
  const char* key;
  std::string* field;
  attributeValueReader read = lineOrNextLineValue;
};

/// Reads an arguments section up to its "}". A line is tested against the
/// keys in order (substring tests, so the order decides: "form_xpos" sets
/// the field of "form_x"), and the first key it holds sets its field through
/// the key's reader, lineOrNextLineValue unless it names another. Any other
/// line that holds otherPrefix (every other line when otherPrefix is null)
/// is kept, blank-stripped, in others.
void readKeyedArguments(std::istream& in, std::initializer_list<keyedField> keys,
                        const char* otherPrefix, velmoStringList& others);

/// Reads a controls section up to its "}", appending each entry's
/// user_defined name to controls. Comment, blank, "{" and "controls" lines
/// are passed over; token errors pass out.
void readControlNames(std::istream& in, velmoStringList& controls);

#endif  // FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_
