// An atom: an object of any class other than the three Qarn classes; the
// class becomes the widget's creation procedure in the generated UIL.
#ifndef FENDRO_GENERATOR_OBJECTS_UILATOM_H_
#define FENDRO_GENERATOR_OBJECTS_UILATOM_H_

#include <istream>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilObject.h"

class uilAtom : public uilObject {
 public:
  uilAtom(const std::string& name, const std::string& className);
  ~uilAtom() override;

  std::string getClassName() const override { return className_; }
  std::string getName() const override { return name_; }
  velmoStringList* getArgumentLines() override { return &argumentLines_; }
  /// An atom has no controls: null.
  velmoStringList* getControls() override { return nullptr; }
  /// Reads the "atom_" keys, each from its line or, without ";" there, from
  /// the next line; a line without a key is kept stripped.
  void readArguments(std::istream& in) override;
  /// An atom has no controls section: reads nothing.
  void readControls(std::istream& in) override;
  /// Offsets the position by the handler's, shifts numeric identifiers by its
  /// identifier base, and puts its name and "_" in front of the other names.
  void qualifyForHandler(const uilHandler& handler) override;
  void setName(const std::string& name) override { name_ = name; }
  uilObject* clone() const override;

  std::string getId() const { return id_; }
  std::string getX() const { return x_; }
  std::string getY() const { return y_; }
  std::string getMnemonic() const { return mnemonic_; }
  std::string getHelp() const { return help_; }
  std::string getEmulationOrder() const { return emulationOrder_; }
  void setId(const std::string& id) { id_ = id; }
  void setX(const std::string& x) { x_ = x; }
  void setY(const std::string& y) { y_ = y; }
  void setMnemonic(const std::string& mnemonic) { mnemonic_ = mnemonic; }
  void setHelp(const std::string& help) { help_ = help; }
  void setEmulationOrder(const std::string& order) { emulationOrder_ = order; }

 private:
  std::string name_;
  std::string className_;
  velmoStringList argumentLines_;
  std::string id_;
  std::string x_;
  std::string y_;
  std::string mnemonic_;
  std::string help_;
  std::string emulationOrder_;
};

#endif  // FENDRO_GENERATOR_OBJECTS_UILATOM_H_
