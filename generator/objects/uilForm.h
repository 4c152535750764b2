// A form: an object of class "QarnForm", with its position, its emulation
// style, its pass-through "form_" lines and its controls.
#ifndef FENDRO_GENERATOR_OBJECTS_UILFORM_H_
#define FENDRO_GENERATOR_OBJECTS_UILFORM_H_

#include <istream>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilObject.h"

class uilForm : public uilObject {
 public:
  uilForm(const std::string& name, const std::string& className);
  ~uilForm() override;

  std::string getClassName() const override { return className_; }
  std::string getName() const override { return name_; }
  velmoStringList* getArgumentLines() override { return &argumentLines_; }
  velmoStringList* getControls() override { return &controls_; }
  /// Reads "form_x", "form_y" and "form_emulation_style", in that order of
  /// test, and keeps any other "form_" line stripped.
  void readArguments(std::istream& in) override;
  /// Reads one user_defined control name per line up to the closing "}".
  void readControls(std::istream& in) override;
  /// A form is placed by the handler that stands for it: nothing changes.
  void qualifyForHandler(const uilHandler& handler) override;
  void setName(const std::string& name) override { name_ = name; }
  uilObject* clone() const override;

  std::string getX() const { return x_; }
  std::string getY() const { return y_; }
  std::string getEmulationStyle() const { return emulationStyle_; }
  void setX(const std::string& x) { x_ = x; }
  void setY(const std::string& y) { y_ = y; }
  void setEmulationStyle(const std::string& style) { emulationStyle_ = style; }

 private:
  std::string name_;
  std::string className_;
  velmoStringList argumentLines_;
  velmoStringList controls_;
  std::string x_;
  std::string y_;
  std::string emulationStyle_;
};

#endif  // FENDRO_GENERATOR_OBJECTS_UILFORM_H_
