// The root of the generator's object family: one object per object statement
// of a form-handler source. Objects live on the heap and belong to the list
// that holds them, which deletes them through the virtual destructor. The
// root holds no data: what every class holds is uilKeyedObject, which every
// class derives from.
#ifndef FENDRO_GENERATOR_OBJECTS_UILOBJECT_H_
#define FENDRO_GENERATOR_OBJECTS_UILOBJECT_H_

#include <istream>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilObjectKind.h"
#include "generator/text/runTextContainers.h"

class uilHandler;
class uilObject;

/// A list of objects that owns them: whoever holds it deletes each object
/// (deleteObjects) before the list goes.
using uilObjectList = velmoList<uilObject*>;

class uilObject {
 public:
  virtual ~uilObject() = default;
  /// A copy of the class text of the object header.
  virtual std::string getClassName() const = 0;
  /// A copy of the object name.
  virtual std::string getName() const = 0;
  /// The object's own list of pass-through argument lines; callers may append
  /// to it or splice from it, never delete it.
  virtual velmoStringList* getArgumentLines() = 0;
  /// The object's own list of control names, or null for classes without a
  /// controls section.
  virtual runTextList* getControls() = 0;
  /// Reads the arguments section from the stream, which stands behind the
  /// object header; token errors pass out, values read before them stay.
  virtual void readArguments(std::istream& in) = 0;
  /// Reads the controls section that follows the arguments, if the class has
  /// one.
  virtual void readControls(std::istream& in) = 0;
  /// Rewrites this copy for the form handler into whose output it goes.
  virtual void qualifyForHandler(const uilHandler& handler) = 0;
  /// Replaces the name; nothing else changes.
  virtual void setName(const std::string& name) = 0;
  /// A new copy with lists of its own, owned by the caller; null for classes
  /// that are never copied.
  virtual uilObject* clone() const = 0;
  /// What kind of object this is: the class, told without a look at the
  /// class text.
  virtual uilObjectKind getKind() const = 0;

 private:
  // Every class derives from uilKeyedObject, and only through it: code that
  // holds a uilObject may take it as the uilKeyedObject it is (keyed()).
  friend class uilKeyedObject;
  uilObject() = default;
  uilObject(const uilObject&) = delete;
  uilObject& operator=(const uilObject&) = delete;
};

/// A copy of the path that stays in place until the process ends, for the
/// objects' origins: objects outlive the file they were read from.
const std::string* keptSourcePath(const std::string& path);

/// Deletes every object of the list and empties it.
inline void deleteObjects(uilObjectList& objects) {
  for (uilObject* object : objects) {
    delete object;
  }
  objects.clear();
}

#endif  // FENDRO_GENERATOR_OBJECTS_UILOBJECT_H_
