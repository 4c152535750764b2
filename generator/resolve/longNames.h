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
/// The highest number makeUniqueName tries behind a taken name.
constexpr long kMaxUniqueTrial = 100000;

/// Shortens the long value names, then the long object names, of the file,
/// and renames their references. Writes nothing. Throws uilObjectError ("No
/// unique short name left for") when all trial names of a long name are
/// taken, naming the value or object.
void shortenLongNames(uilFile& file);

/// The first 15 characters of the name followed by its last 15.
std::string shortenName(const std::string& name);

/// The candidate when it is neither a value name nor an object's name; else
/// the first free name made by writing 0, 1, 2, ... over its last
/// characters; when all up to 100000 are taken, the one made with 100000.
std::string makeUniqueName(const std::string& candidate, const velmoTextMap& values,
                           const uilObjectList& objects);

/// Carries a renamed value into the atoms' id, emulation order (whole
/// field), help, x and y (first occurrence) and the groups' emulation order
/// (whole field).
void renameValueReferences(const std::string& newName, const std::string& oldName,
                           uilObjectList& objects);

/// Renames every object of the old name and every control entry of a form or
/// group that equals it, in one pass.
void renameObject(const std::string& newName, const std::string& oldName, uilObjectList& objects);

#endif  // FENDRO_GENERATOR_RESOLVE_LONGNAMES_H_
