// A group: an object of class "QarnGroup", or the stand-in for a form that a
// handler refers to, with its mnemonic and emulation values and its controls.
#ifndef FENDRO_GENERATOR_OBJECTS_UILGROUP_H_
#define FENDRO_GENERATOR_OBJECTS_UILGROUP_H_

#include <array>
#include <string>
#include <string_view>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilKeyedObject.h"

class uilGroup : public uilKeyedObject {
 public:
  /// Its fields, in the order the writer writes them.
  enum fieldIndex : std::size_t {
    kEmulationMenuName,
    kMnemonic,
    kEmulationStyle,
    kEmulationOrder,
    kFieldCount
  };
  /// "group_mnemonic", "group_emulation_style", "group_emulation_order" and
  /// "group_emulation_menu_name", tested in that order; any other "group_"
  /// line is kept stripped; a controls section.
  static const objectTable kTable;

  uilGroup(std::string_view name, std::string_view className)
      : uilKeyedObject(kTable, fields_.data(), &controls_, name, className) {}

  /// Puts the handler's name and "_" in front of every control, the name and
  /// the emulation order (an empty order becomes the prefix alone).
  void qualifyForHandler(const uilHandler& handler) override;
  uilObject* clone() const override;

  std::string getMnemonic() const { return fields_[kMnemonic].str(); }
  std::string getEmulationStyle() const { return fields_[kEmulationStyle].str(); }
  std::string getEmulationOrder() const { return fields_[kEmulationOrder].str(); }
  std::string getEmulationMenuName() const { return fields_[kEmulationMenuName].str(); }
  void setMnemonic(const std::string& mnemonic) { fields_[kMnemonic] = mnemonic; }
  void setEmulationStyle(const std::string& style) { fields_[kEmulationStyle] = style; }
  void setEmulationOrder(const std::string& order) { fields_[kEmulationOrder] = order; }
  void setEmulationMenuName(const std::string& menuName) { fields_[kEmulationMenuName] = menuName; }

 private:
  std::array<runText, kFieldCount> fields_;
  runTextList controls_;
};

#endif  // FENDRO_GENERATOR_OBJECTS_UILGROUP_H_
