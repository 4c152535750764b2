// From an object header's class text to a new object of its class.
#include "generator/objects/objectClassNames.h"

#include "generator/objects/uilAtom.h"
#include "generator/objects/uilForm.h"
#include "generator/objects/uilGroup.h"
#include "generator/objects/uilHandler.h"

uilObjectKind kindOfClass(std::string_view className) {
  if (className == kFormClass) {
    return uilObjectKind::form;
  }
  if (className == kGroupClass) {
    return uilObjectKind::group;
  }
  if (className == kHandlerClass) {
    return uilObjectKind::handler;
  }
  return uilObjectKind::atom;
}

uilObject* newObject(uilObjectKind kind, std::string_view name, std::string_view className) {
  switch (kind) {
    case uilObjectKind::form:
      return new uilForm(name, className);
    case uilObjectKind::group:
      return new uilGroup(name, className);
    case uilObjectKind::handler:
      return new uilHandler(name, className);
    case uilObjectKind::atom:
      return new uilAtom(name, className);
  }
  return nullptr;  // not reached: every kind is listed above
}
