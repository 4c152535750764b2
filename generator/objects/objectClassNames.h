// The class texts of object headers that the generator gives a meaning of
// its own. Every other class text makes an atom, and every object is written
// out under the class text it was read with.
#ifndef FENDRO_GENERATOR_OBJECTS_OBJECTCLASSNAMES_H_
#define FENDRO_GENERATOR_OBJECTS_OBJECTCLASSNAMES_H_

#include <string_view>

inline constexpr std::string_view kFormClass = "QarnForm";
inline constexpr std::string_view kGroupClass = "QarnGroup";
/// A form handler; a source that mentions it anywhere goes through the
/// generator.
inline constexpr std::string_view kHandlerClass = "QarnFormHandler";

#endif  // FENDRO_GENERATOR_OBJECTS_OBJECTCLASSNAMES_H_
