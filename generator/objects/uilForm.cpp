// The form's table, qualification and copy.
#include "generator/objects/uilForm.h"

namespace {

// Entries stand in the order of fieldIndex, because kFormTested picks them by those indices;
// reordering one alone would pair keys with the wrong fields.
constexpr keyedField kFormFields[] = {
    {"form_x", lineOrNextLineValue, kPrefixedValueReferences},
    {"form_y", lineOrNextLineValue, kPrefixedValueReferences},
    {"form_emulation_style"},
};
constexpr unsigned char kFormTested[] = {uilForm::kX, uilForm::kY, uilForm::kEmulationStyle};

}  // namespace

const objectTable uilForm::kTable = {
    uilObjectKind::form, kFormFields, kFormTested, "form_", true, "form_"};

void uilForm::qualifyForHandler(const uilHandler&) {}

uilObject* uilForm::clone() const {
  // The constructor ties the copy to its own fields and controls; copyInto then fills them.
  auto* copy = new uilForm(name(), className());
  copyInto(*copy);
  return copy;
}
