// Reading, copying and qualifying atoms.
#include "generator/objects/uilAtom.h"

#include "generator/objects/identifierNumbers.h"
#include "generator/objects/uilHandler.h"
#include "generator/text/lineScanner.h"

namespace {

// Positions and help may be longer texts with value names inside them, so a merge prefixes
// references there and the long-name step searches within the text.
constexpr unsigned kPositionUses = kPrefixedValueReferences | kHoldsValueNames;
constexpr keyedField kAtomFields[] = {
    {"atom_x", lineOrNextLineValue, kPositionUses},
    {"atom_y", lineOrNextLineValue, kPositionUses},
    {"atom_id", lineOrNextLineValue, kNamesValue},
    {"atom_mnemonic"},
    {"atom_help", lineOrNextLineValue, kPositionUses},
    {"atom_emulation_order", lineOrNextLineValue, kNamesValue},
};
// This order differs from the field order: kEmulationOrder stands before kId, so a line holding
// both keys sets the emulation order. Keys match as substrings, and the first hit wins.
constexpr unsigned char kAtomTested[] = {uilAtom::kX,  uilAtom::kY,        uilAtom::kEmulationOrder,
                                         uilAtom::kId, uilAtom::kMnemonic, uilAtom::kHelp};

}  // namespace

// The null otherPrefix keeps every line without a key as a pass-through line. "atom_" must begin
// every key above, since lines are searched for it first.
const objectTable uilAtom::kTable = {
    uilObjectKind::atom, kAtomFields, kAtomTested, nullptr, false, "atom_"};

void uilAtom::qualifyForHandler(const uilHandler& handler) {
  const std::string_view handlerName = handler.name();
  const std::string_view idStart = handler.field(uilHandler::kIdStart);
  runText& x = fields_[kX];
  runText& y = fields_[kY];
  runText& emulationOrder = fields_[kEmulationOrder];
  runText& help = fields_[kHelp];
  runText& id = fields_[kId];
  if (!x.empty()) {
    // The offset is joined as text, not added up: 10 with a handler x of 200 becomes 10+200.
    x.insert(x.size(), "+", handler.field(uilHandler::kX));
  }
  if (!y.empty()) {
    y.insert(y.size(), "+", handler.field(uilHandler::kY));
  }
  if (!emulationOrder.empty()) {
    if (isAllDigits(emulationOrder)) {
      shiftIdentifier(emulationOrder, idStart);
    } else {
      emulationOrder.insert(0, handlerName, "_");
    }
  }
  // The help text names the identifier: the prefix goes in front of the
  // identifier's first occurrence, before the identifier itself changes.
  if (!help.empty() && !isAllDigits(help)) {
    // An empty identifier is found at 0, so the prefix then goes in front of the whole help: topic
    // becomes h1_topic.
    std::string_view::size_type at = help.view().find(id.view());
    if (at != std::string_view::npos) {
      help.insert(at, handlerName, "_");
    }
  }
  if (!id.empty()) {
    if (isAllDigits(id)) {
      shiftIdentifier(id, idStart);
    } else {
      id.insert(0, handlerName, "_");
    }
  }
  prefixName(handlerName);
}

// The caller owns the new atom. The constructor sets only its name and class text; copyInto brings
// over the rest.
uilObject* uilAtom::clone() const {
  auto* copy = new uilAtom(name(), className());
  copyInto(*copy);
  return copy;
}
