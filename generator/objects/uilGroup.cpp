// The group's table, qualification and copy.
#include "generator/objects/uilGroup.h"

#include <string>
#include <string_view>
#include <utility>

#include "generator/objects/uilHandler.h"

namespace {

constexpr keyedField kGroupFields[] = {
    {"group_emulation_menu_name"},
    {"group_mnemonic"},
    {"group_emulation_style"},
    {"group_emulation_order", lineOrNextLineValue, kNamesValue},
};
constexpr unsigned char kGroupTested[] = {uilGroup::kMnemonic, uilGroup::kEmulationStyle,
                                          uilGroup::kEmulationOrder, uilGroup::kEmulationMenuName};

}  // namespace

const objectTable uilGroup::kTable = {
    uilObjectKind::group, kGroupFields, kGroupTested, "group_", true, "group_"};

void uilGroup::qualifyForHandler(const uilHandler& handler) {
  const std::string_view handlerName = handler.name();
  for (runText& control : controls_) {
    control.insert(0, handlerName, "_");
  }
  prefixName(handlerName);
  // An empty order becomes the prefix alone: the group still belongs to
  // the handler's emulation menu.
  fields_[kEmulationOrder].insert(0, handlerName, "_");
}

uilObject* uilGroup::clone() const {
  auto* copy = new uilGroup(name(), className());
  copyInto(*copy);
  return copy;
}
