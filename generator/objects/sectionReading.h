// Line rules that the section readers of all object classes share.
#ifndef FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_
#define FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_

#include <istream>
#include <string>

#include "adapters/velmoContainers.h"

/// True for the lines an arguments section passes over: lines with "{" or
/// "arguments", comment lines and blank lines.
bool isSkippedArgumentLine(const std::string& line);

/// The value of an attribute line: its assignment when the line holds ";",
/// otherwise the continuation value of the next line, which is consumed.
std::string lineOrNextLineValue(std::istream& in, const std::string& line);

/// Reads a controls section up to its "}", appending each entry's
/// user_defined name to controls. Comment, blank, "{" and "controls" lines
/// are passed over; token errors pass out.
void readControlNames(std::istream& in, velmoStringList& controls);

#endif  // FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_
