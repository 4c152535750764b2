// Reading, copying and qualifying atoms.
#include "generator/objects/uilAtom.h"

#include "generator/objects/identifierNumbers.h"
#include "generator/objects/uilHandler.h"
#include "generator/text/lineScanner.h"

namespace {

constexpr unsigned kPositionUses = kPrefixedValueReferences | kHoldsValueNames;
constexpr keyedField kAtomFields[] = {
    {"atom_x", lineOrNextLineValue, kPositionUses},
    {"atom_y", lineOrNextLineValue, kPositionUses},
    {"atom_id", lineOrNextLineValue, kNamesValue},
    {"atom_mnemonic"},
    {"atom_help", lineOrNextLineValue, kPositionUses},
    {"atom_emulation_order", lineOrNextLineValue, kNamesValue},
};
constexpr unsigned char kAtomTested[] = {uilAtom::kX,  uilAtom::kY,        uilAtom::kEmulationOrder,
                                         uilAtom::kId, uilAtom::kMnemonic, uilAtom::kHelp};

}  // namespace

const objectTable uilAtom::kTable = {
    uilObjectKind::atom, kAtomFields, kAtomTested, nullptr, false, "atom_"};

void uilAtom::qualifyForHandler(const uilHandler& handler) {
  const std::string prefix = handler.name() + "_";
  const std::string& idStart = handler.field(uilHandler::kIdStart);
  std::string& x = fields_[kX];
  std::string& y = fields_[kY];
  std::string& emulationOrder = fields_[kEmulationOrder];
  std::string& help = fields_[kHelp];
  std::string& id = fields_[kId];
  if (!x.empty()) {
    x += '+';
    x += handler.field(uilHandler::kX);
  }
  if (!y.empty()) {
    y += '+';
    y += handler.field(uilHandler::kY);
  }
  if (!emulationOrder.empty()) {
    emulationOrder = isAllDigits(emulationOrder) ? shiftedIdentifier(emulationOrder, idStart)
                                                 : prefix + emulationOrder;
  }
  // The help text names the identifier: the prefix goes in front of the
  // identifier's first occurrence, before the identifier itself changes.
  if (!help.empty() && !isAllDigits(help)) {
    std::string::size_type at = help.find(id);
    if (at != std::string::npos) {
      help.insert(at, prefix);
    }
  }
  if (!id.empty()) {
    id = isAllDigits(id) ? shiftedIdentifier(id, idStart) : prefix + id;
  }
  // A new text of the exact size, where inserting in front would double the
  // capacity: qualified names stay in the tree for the rest of the run.
  setName(prefix + name());
}

uilObject* uilAtom::clone() const {
  auto* copy = new uilAtom(name(), className());
  copyInto(*copy);
  return copy;
}
