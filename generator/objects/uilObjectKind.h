// What kind of object a uilObject is. Every switch over the kind lists each
// kind and has no default, so the compiler names every place that a new
// kind must be handled.
#ifndef FENDRO_GENERATOR_OBJECTS_UILOBJECTKIND_H_
#define FENDRO_GENERATOR_OBJECTS_UILOBJECTKIND_H_

enum class uilObjectKind {
  form,     // uilForm, class text "QarnForm"
  group,    // uilGroup, class text "QarnGroup"
  handler,  // uilHandler, class text "QarnFormHandler"
  atom,     // uilAtom, any other class text
};

#endif  // FENDRO_GENERATOR_OBJECTS_UILOBJECTKIND_H_
