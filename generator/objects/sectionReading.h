// Line rules that the section readers of all object classes share.
#ifndef FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_
#define FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_

#include <functional>
#include <istream>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/objects/objectTable.h"
#include "generator/text/runText.h"
#include "generator/text/runTextContainers.h"
#include "generator/text/sourceLine.h"

/// True for the lines an arguments section passes over: lines with "{" or
/// "arguments", comment lines and blank lines.
bool isSkippedArgumentLine(std::string_view line);
bool isSkippedArgumentLine(const lineView& line);

/// Reads an arguments section up to its "}". A line is tested against the
/// table's keys in its tested order, and the first key it holds sets its
/// field (fields[i] for the table's field i) through the key's reader. Any
/// other line that holds the table's otherPrefix (every other line when it
/// is null) is kept, blank-stripped, in the list others gives (asked for
/// only when a line is kept).
void readKeyedArguments(std::istream& in, const objectTable& table, runText* fields,
                        const std::function<velmoStringList&()>& others);

/// Reads a controls section up to its "}", appending each entry's
/// user_defined name to controls. Comment, blank, "{" and "controls" lines
/// are passed over; token errors pass out.
void readControlNames(std::istream& in, runTextList& controls);

#endif  // FENDRO_GENERATOR_OBJECTS_SECTIONREADING_H_
