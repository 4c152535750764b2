// From an object header's class text to a new object of its class.
#include "generator/objects/objectClassNames.h"

#include <utility>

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

uilObject* newObject(uilObjectKind kind, std::string name, std::string className) {
  switch (kind) {
    case uilObjectKind::form:
      return new uilForm(std::move(name), std::move(className));
    case uilObjectKind::group:
      return new uilGroup(std::move(name), std::move(className));
    case uilObjectKind::handler:
      return new uilHandler(std::move(name), std::move(className));
    case uilObjectKind::atom:
      return new uilAtom(std::move(name), std::move(className));
  }
  return nullptr;  // not reached: every kind is listed above
}
