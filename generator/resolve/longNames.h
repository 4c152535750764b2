// Shortening the value and object names of the top-level file that are
// longer than 30 characters, keeping names unique and carrying each new name
// into the places that refer to it.
#ifndef FENDRO_GENERATOR_RESOLVE_LONGNAMES_H_
#define FENDRO_GENERATOR_RESOLVE_LONGNAMES_H_

#include <cstddef>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilObject.h"
#include "generator/reader/uilFile.h"

/// Names longer than this are shortened to exactly this length.
constexpr std::size_t kMaxNameLength = 30;
/// The highest number tried behind a taken name to make a unique one.
constexpr long kMaxUniqueTrial = 100000;

/// Shortens the long value names, then the long object names, of the file,
/// and renames their references. Writes nothing. Throws uilObjectError ("No
/// unique short name left for") when all trial names of a long name are
/// taken, naming the value or object.
void shortenLongNames(uilFile& file);

/// The first 15 characters of the name followed by its last 15.
std::string shortenName(const std::string& name);

#endif  // FENDRO_GENERATOR_RESOLVE_LONGNAMES_H_
