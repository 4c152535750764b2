// The class texts of object headers that the generator gives a meaning of
// its own, and the kind of object each makes. Every other class text makes
// an atom, and every object is written out under the class text it was read
// with.
#ifndef FENDRO_GENERATOR_OBJECTS_OBJECTCLASSNAMES_H_
#define FENDRO_GENERATOR_OBJECTS_OBJECTCLASSNAMES_H_

#include <string>
#include <string_view>

#include "generator/objects/uilObject.h"
#include "generator/objects/uilObjectKind.h"

inline constexpr std::string_view kFormClass = "QarnForm";
inline constexpr std::string_view kGroupClass = "QarnGroup";
/// A form handler; a source that mentions it anywhere goes through the
/// generator.
inline constexpr std::string_view kHandlerClass = "QarnFormHandler";

/// The kind of object a class text makes: the text compared whole with
/// "QarnForm", "QarnGroup" and "QarnFormHandler"; an atom for any other.
uilObjectKind kindOfClass(std::string_view className);

/// A new object of the kind, owned by the caller, with the name and class
/// text.
uilObject* newObject(uilObjectKind kind, std::string_view name, std::string_view className);

#endif  // FENDRO_GENERATOR_OBJECTS_OBJECTCLASSNAMES_H_
