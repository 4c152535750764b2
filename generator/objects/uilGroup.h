// A group: an object of class "QarnGroup", or the stand-in for a form that a
// handler refers to, with its mnemonic and emulation values and its controls.
#ifndef FENDRO_GENERATOR_OBJECTS_UILGROUP_H_
#define FENDRO_GENERATOR_OBJECTS_UILGROUP_H_

#include <istream>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilObject.h"

class uilGroup : public uilObject {
 public:
  uilGroup(const std::string& name, const std::string& className);
  ~uilGroup() override;

  std::string getClassName() const override { return className_; }
  std::string getName() const override { return name_; }
  velmoStringList* getArgumentLines() override { return &argumentLines_; }
  velmoStringList* getControls() override { return &controls_; }
  /// Reads "group_mnemonic", "group_emulation_style", "group_emulation_order"
  /// and "group_emulation_menu_name", in that order of test, and keeps any
  /// other "group_" line stripped.
  void readArguments(std::istream& in) override;
  /// Reads one user_defined control name per line up to the closing "}".
  void readControls(std::istream& in) override;
  /// Puts the handler's name and "_" in front of every control, the name and
  /// the emulation order (an empty order becomes the prefix alone).
  void qualifyForHandler(const uilHandler& handler) override;
  void setName(const std::string& name) override { name_ = name; }
  uilObject* clone() const override;

  std::string getMnemonic() const { return mnemonic_; }
  std::string getEmulationStyle() const { return emulationStyle_; }
  std::string getEmulationOrder() const { return emulationOrder_; }
  std::string getEmulationMenuName() const { return emulationMenuName_; }
  void setMnemonic(const std::string& mnemonic) { mnemonic_ = mnemonic; }
  void setEmulationStyle(const std::string& style) { emulationStyle_ = style; }
  void setEmulationOrder(const std::string& order) { emulationOrder_ = order; }
  void setEmulationMenuName(const std::string& menuName) { emulationMenuName_ = menuName; }

 private:
  std::string name_;
  std::string className_;
  std::string mnemonic_;
  std::string emulationStyle_;
  std::string emulationOrder_;
  std::string emulationMenuName_;
  velmoStringList argumentLines_;
  velmoStringList controls_;
};

#endif  // FENDRO_GENERATOR_OBJECTS_UILGROUP_H_
