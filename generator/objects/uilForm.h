// A form: an object of class "QarnForm", with its position, its emulation
// style, its pass-through "form_" lines and its controls.
#ifndef FENDRO_GENERATOR_OBJECTS_UILFORM_H_
#define FENDRO_GENERATOR_OBJECTS_UILFORM_H_

#include <array>
#include <string>
#include <string_view>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilKeyedObject.h"

class uilForm : public uilKeyedObject {
 public:
  /// Its fields, in the order the writer writes them.
  enum fieldIndex : std::size_t { kX, kY, kEmulationStyle, kFieldCount };
  /// "form_x", "form_y" and "form_emulation_style", tested in that order;
  /// any other "form_" line is kept stripped; a controls section.
  static const objectTable kTable;

  uilForm(std::string_view name, std::string_view className)
      : uilKeyedObject(kTable, fields_.data(), &controls_, name, className) {}

  /// A form is placed by the handler that stands for it: nothing changes.
  void qualifyForHandler(const uilHandler& handler) override;
  uilObject* clone() const override;

  std::string getX() const { return fields_[kX].str(); }
  std::string getY() const { return fields_[kY].str(); }
  std::string getEmulationStyle() const { return fields_[kEmulationStyle].str(); }
  void setX(const std::string& x) { fields_[kX] = x; }
  void setY(const std::string& y) { fields_[kY] = y; }
  void setEmulationStyle(const std::string& style) { fields_[kEmulationStyle] = style; }

 private:
  std::array<runText, kFieldCount> fields_;
  runTextList controls_;
};

#endif  // FENDRO_GENERATOR_OBJECTS_UILFORM_H_
