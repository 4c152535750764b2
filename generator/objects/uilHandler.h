// A form handler: an object of class "QarnFormHandler". It is never written
// out; it names the form it stands for, the handler file it takes in, and the
// offsets and base with which that file's objects are placed.
#ifndef FENDRO_GENERATOR_OBJECTS_UILHANDLER_H_
#define FENDRO_GENERATOR_OBJECTS_UILHANDLER_H_

#include <istream>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilObject.h"

class uilHandler : public uilObject {
 public:
  uilHandler(const std::string& name, const std::string& className);
  ~uilHandler() override;

  std::string getClassName() const override { return className_; }
  std::string getName() const override { return name_; }
  velmoStringList* getArgumentLines() override { return &argumentLines_; }
  /// A handler has no controls: null.
  velmoStringList* getControls() override { return nullptr; }
  /// Reads the "handler_" keys; a line without a key is kept stripped.
  /// Reference, include and title take the quoted value, the others the
  /// assignment on the line itself.
  void readArguments(std::istream& in) override;
  /// A handler has no controls section: reads nothing.
  void readControls(std::istream& in) override;
  /// Nothing to qualify.
  void qualifyForHandler(const uilHandler& handler) override;
  void setName(const std::string& name) override { name_ = name; }
  /// Handlers are never copied: null.
  uilObject* clone() const override { return nullptr; }

  std::string getTitle() const { return title_; }
  std::string getReference() const { return reference_; }
  std::string getInclude() const { return include_; }
  std::string getMnemonic() const { return mnemonic_; }
  std::string getX() const { return x_; }
  std::string getY() const { return y_; }
  std::string getIdStart() const { return idStart_; }
  std::string getEmulationStyle() const { return emulationStyle_; }
  std::string getEmulationOrder() const { return emulationOrder_; }
  std::string getEmulationMenuName() const { return emulationMenuName_; }

 private:
  std::string name_;
  std::string className_;
  velmoStringList argumentLines_;
  std::string title_;
  std::string reference_;
  std::string include_;
  std::string mnemonic_;
  std::string x_;
  std::string y_;
  std::string idStart_;
  std::string emulationStyle_;
  std::string emulationOrder_;
  std::string emulationMenuName_;
};

#endif  // FENDRO_GENERATOR_OBJECTS_UILHANDLER_H_
