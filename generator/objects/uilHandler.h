// A form handler: an object of class "QarnFormHandler". It is never written
// out; it names the form it stands for, the handler file it takes in, and the
// offsets and base with which that file's objects are placed.
#ifndef FENDRO_GENERATOR_OBJECTS_UILHANDLER_H_
#define FENDRO_GENERATOR_OBJECTS_UILHANDLER_H_

#include <array>
#include <string>
#include <string_view>

#include "generator/objects/uilKeyedObject.h"

class uilHandler : public uilKeyedObject {
 public:
  /// Its fields, in the order their keys are tested.
  enum fieldIndex : std::size_t {
    kX,
    kY,
    kReference,
    kInclude,
    kIdStart,
    kMnemonic,
    kTitle,
    kEmulationStyle,
    kEmulationOrder,
    kEmulationMenuName,
    kFieldCount
  };
  /// The "handler_" keys; a line without a key is kept stripped. Reference,
  /// include and title take the quoted value, the others the assignment on
  /// the line itself. No controls section.
  static const objectTable kTable;

  uilHandler(std::string_view name, std::string_view className)
      : uilKeyedObject(kTable, fields_.data(), nullptr, name, className) {}

  /// Nothing to qualify.
  void qualifyForHandler(const uilHandler& handler) override;
  /// Handlers are never copied: null.
  uilObject* clone() const override { return nullptr; }

  std::string getTitle() const { return fields_[kTitle].str(); }
  std::string getReference() const { return fields_[kReference].str(); }
  std::string getInclude() const { return fields_[kInclude].str(); }
  std::string getMnemonic() const { return fields_[kMnemonic].str(); }
  std::string getX() const { return fields_[kX].str(); }
  std::string getY() const { return fields_[kY].str(); }
  std::string getIdStart() const { return fields_[kIdStart].str(); }
  std::string getEmulationStyle() const { return fields_[kEmulationStyle].str(); }
  std::string getEmulationOrder() const { return fields_[kEmulationOrder].str(); }
  std::string getEmulationMenuName() const { return fields_[kEmulationMenuName].str(); }

 private:
  std::array<runText, kFieldCount> fields_;
};

/// The object as the handler it is, or null for an object of another kind.
inline const uilHandler* asHandler(const uilObject& object) {
  return object.getKind() == uilObjectKind::handler ? static_cast<const uilHandler*>(&keyed(object))
                                                    : nullptr;
}

#endif  // FENDRO_GENERATOR_OBJECTS_UILHANDLER_H_
