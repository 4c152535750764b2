// Reading, copying and qualifying groups.
#include "generator/objects/uilGroup.h"

#include "generator/objects/sectionReading.h"
#include "generator/objects/uilHandler.h"

uilGroup::uilGroup(const std::string& name, const std::string& className)
    : name_(name), className_(className) {}

uilGroup::~uilGroup() = default;

void uilGroup::readArguments(std::istream& in) {
  readKeyedArguments(in,
                     {{"group_mnemonic", &mnemonic_},
                      {"group_emulation_style", &emulationStyle_},
                      {"group_emulation_order", &emulationOrder_},
                      {"group_emulation_menu_name", &emulationMenuName_}},
                     "group_", argumentLines_);
}

void uilGroup::readControls(std::istream& in) {
  readControlNames(in, controls_);
}

void uilGroup::qualifyForHandler(const uilHandler& handler) {
  const std::string prefix = handler.getName() + "_";
  // A new text of the exact size, where inserting in front would double the
  // capacity: qualified names stay in the tree for the rest of the run.
  for (std::string& control : controls_) {
    control = prefix + control;
  }
  name_ = prefix + name_;
  // An empty order becomes the prefix alone: the group still belongs to
  // the handler's emulation menu.
  emulationOrder_ = prefix + emulationOrder_;
}

uilObject* uilGroup::clone() const {
  auto* copy = new uilGroup(name_, className_);
  copy->copyOriginFrom(*this);
  copy->controls_.assign(controls_.begin(), controls_.end());
  copy->argumentLines_.assign(argumentLines_.begin(), argumentLines_.end());
  copy->mnemonic_ = mnemonic_;
  copy->emulationStyle_ = emulationStyle_;
  copy->emulationOrder_ = emulationOrder_;
  copy->emulationMenuName_ = emulationMenuName_;
  return copy;
}
