// An atom: an object of any class other than the three Qarn classes; the
// class becomes the widget's creation procedure in the generated UIL.
#ifndef FENDRO_GENERATOR_OBJECTS_UILATOM_H_
#define FENDRO_GENERATOR_OBJECTS_UILATOM_H_

#include <array>
#include <string>
#include <string_view>

#include "generator/objects/uilKeyedObject.h"

class uilAtom : public uilKeyedObject {
 public:
  /// Its fields, in the order the writer writes them.
  enum fieldIndex : std::size_t { kX, kY, kId, kMnemonic, kHelp, kEmulationOrder, kFieldCount };
  /// The "atom_" keys, each from its line or, without ";" there, from the
  /// next line; a line without a key is kept stripped. No controls section.
  static const objectTable kTable;

  uilAtom(std::string_view name, std::string_view className)
      : uilKeyedObject(kTable, fields_.data(), nullptr, name, className) {}

  /// Offsets the position by the handler's, shifts numeric identifiers by its
  /// identifier base, and puts its name and "_" in front of the other names.
  void qualifyForHandler(const uilHandler& handler) override;
  uilObject* clone() const override;

  std::string getId() const { return fields_[kId].str(); }
  std::string getX() const { return fields_[kX].str(); }
  std::string getY() const { return fields_[kY].str(); }
  std::string getMnemonic() const { return fields_[kMnemonic].str(); }
  std::string getHelp() const { return fields_[kHelp].str(); }
  std::string getEmulationOrder() const { return fields_[kEmulationOrder].str(); }
  void setId(const std::string& id) { fields_[kId] = id; }
  void setX(const std::string& x) { fields_[kX] = x; }
  void setY(const std::string& y) { fields_[kY] = y; }
  void setMnemonic(const std::string& mnemonic) { fields_[kMnemonic] = mnemonic; }
  void setHelp(const std::string& help) { fields_[kHelp] = help; }
  void setEmulationOrder(const std::string& order) { fields_[kEmulationOrder] = order; }

 private:
  std::array<runText, kFieldCount> fields_;
};

#endif  // FENDRO_GENERATOR_OBJECTS_UILATOM_H_
