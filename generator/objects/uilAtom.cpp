// Reading, copying and qualifying atoms.
#include "generator/objects/uilAtom.h"

#include "generator/objects/identifierNumbers.h"
#include "generator/objects/sectionReading.h"
#include "generator/objects/uilHandler.h"
#include "generator/reader/lineScanner.h"

uilAtom::uilAtom(const std::string& name, const std::string& className)
    : name_(name), className_(className) {}

uilAtom::~uilAtom() = default;

void uilAtom::readArguments(std::istream& in) {
  readKeyedArguments(in,
                     {{"atom_x", &x_},
                      {"atom_y", &y_},
                      {"atom_emulation_order", &emulationOrder_},
                      {"atom_id", &id_},
                      {"atom_mnemonic", &mnemonic_},
                      {"atom_help", &help_}},
                     nullptr, argumentLines_);
}

void uilAtom::readControls(std::istream&) {}

void uilAtom::qualifyForHandler(const uilHandler& handler) {
  const std::string prefix = handler.getName() + "_";
  const std::string idStart = handler.getIdStart();
  if (!x_.empty()) {
    x_ += '+';
    x_ += handler.getX();
  }
  if (!y_.empty()) {
    y_ += '+';
    y_ += handler.getY();
  }
  if (!emulationOrder_.empty()) {
    emulationOrder_ = isAllDigits(emulationOrder_) ? shiftedIdentifier(emulationOrder_, idStart)
                                                   : prefix + emulationOrder_;
  }
  // The help text names the identifier: the prefix goes in front of the
  // identifier's first occurrence, before the identifier itself changes.
  if (!help_.empty() && !isAllDigits(help_)) {
    std::string::size_type at = help_.find(id_);
    if (at != std::string::npos) {
      help_.insert(at, prefix);
    }
  }
  if (!id_.empty()) {
    id_ = isAllDigits(id_) ? shiftedIdentifier(id_, idStart) : prefix + id_;
  }
  // A new text of the exact size, where inserting in front would double the
  // capacity: qualified names stay in the tree for the rest of the run.
  name_ = prefix + name_;
}

uilObject* uilAtom::clone() const {
  auto* copy = new uilAtom(name_, className_);
  copy->copyOriginFrom(*this);
  copy->argumentLines_.assign(argumentLines_.begin(), argumentLines_.end());
  copy->mnemonic_ = mnemonic_;
  copy->x_ = x_;
  copy->y_ = y_;
  copy->help_ = help_;
  copy->emulationOrder_ = emulationOrder_;
  copy->id_ = id_;
  return copy;
}
