// What the four object classes share: the name and class text, the
// pass-through argument lines, the controls of the classes that have them,
// the keyed fields their table describes, and where the object's statement
// stands. A class adds its table, the storage of its fields and its own
// qualification; reading, copying and the writer's and resolvers' access to
// the fields are done here, once, by the table.
#ifndef FENDRO_GENERATOR_OBJECTS_UILKEYEDOBJECT_H_
#define FENDRO_GENERATOR_OBJECTS_UILKEYEDOBJECT_H_

#include <cstddef>
#include <istream>
#include <string>
#include <utility>

#include "adapters/calRunArena.h"
#include "adapters/velmoContainers.h"
#include "generator/objects/objectTable.h"
#include "generator/objects/uilObject.h"
#include "generator/text/runText.h"

class uilKeyedObject : public uilObject {
 public:
  /// Objects made during a generator run come from the run's arena, the
  /// others from the tracked allocator; an object is deleted in the same
  /// setting it was made in (the run releases its tree before it ends).
  static void* operator new(std::size_t size);
  static void operator delete(void* block, std::size_t size) noexcept;
  /// Releases the pass-through list, if one was made.
  ~uilKeyedObject() override;
  uilKeyedObject(const uilKeyedObject&) = delete;
  uilKeyedObject& operator=(const uilKeyedObject&) = delete;

  std::string getClassName() const override { return className_.str(); }
  std::string getName() const override { return name_.str(); }
  /// The list is made at the first call: most objects keep no line.
  velmoStringList* getArgumentLines() override { return &ownArgumentLines(); }
  /// Null for a class without a controls section.
  runTextList* getControls() override { return controls_; }
  /// Reads the arguments section up to its "}" by the class's table: the
  /// first key a line holds sets its field; any other line that holds the
  /// table's prefix (every other line without one) is kept stripped.
  void readArguments(std::istream& in) override;
  /// Reads one user_defined control name per line up to the closing "}",
  /// for a class with a controls section; otherwise reads nothing.
  void readControls(std::istream& in) override;
  void setName(const std::string& name) override { name_ = name; }
  /// setName from any text.
  void rename(std::string_view name) { name_ = name; }
  void rename(const runText& name) { name_ = name; }
  /// Puts the handler's name and "_" in front of the name.
  void prefixName(std::string_view handlerName) { name_.insert(0, handlerName, "_"); }
  uilObjectKind getKind() const override { return table_.kind; }

  /// The name and class text without a copy.
  std::string_view name() const { return name_; }
  std::string_view className() const { return className_; }
  /// The pass-through lines; an object that never had a list has none.
  const velmoStringList& argumentLines() const {
    return argumentLines_ != nullptr ? *argumentLines_ : noLines();
  }
  const objectTable& table() const { return table_; }
  /// Field i of the table (in its written order).
  std::string_view field(std::size_t i) const { return fields_[i]; }
  runText& field(std::size_t i) { return fields_[i]; }
  /// The controls for a class that has them, else null, without a call
  /// through the object's table of virtual operations.
  const runTextList* controls() const { return controls_; }
  runTextList* controls() { return controls_; }

  /// Where the object's statement stands: the path of its source (a name
  /// kept for the whole run, see keptSourcePath) and the line of its header.
  void setOrigin(const std::string* path, long line) {
    originPath_ = path;
    originLine_ = line;
  }
  const std::string* getOriginPath() const { return originPath_; }
  long getOriginLine() const { return originLine_; }

 protected:
  /// fields: the class's storage for its table's fields; controls: its
  /// controls list, or null. Both are members of the class, made after this
  /// base: nothing here touches them before the class's constructor ends.
  uilKeyedObject(const objectTable& table, runText* fields, runTextList* controls,
                 std::string_view name, std::string_view className)
      : name_(runText::growing(name)),
        className_(className),
        table_(table),
        fields_(fields),
        controls_(controls) {}

  /// For clone(): copies what every class holds into the new copy.
  void copyInto(uilKeyedObject& copy) const;

 private:
  velmoStringList& ownArgumentLines();
  static const velmoStringList& noLines();

  runText name_;
  runText className_;
  velmoStringList* argumentLines_ = nullptr;  // made when the first line comes
  const objectTable& table_;
  runText* fields_;
  runTextList* controls_;
  const std::string* originPath_ = nullptr;
  long originLine_ = 0;
};

/// Every object is a uilKeyedObject (uilObject can be made through it only).
inline uilKeyedObject& keyed(uilObject& object) {
  return static_cast<uilKeyedObject&>(object);
}
inline const uilKeyedObject& keyed(const uilObject& object) {
  return static_cast<const uilKeyedObject&>(object);
}

#endif  // FENDRO_GENERATOR_OBJECTS_UILKEYEDOBJECT_H_
