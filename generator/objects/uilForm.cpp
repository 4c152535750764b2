// Reading, copying and qualifying forms.
#include "generator/objects/uilForm.h"

#include "generator/objects/sectionReading.h"

uilForm::uilForm(const std::string& name, const std::string& className)
    : name_(name), className_(className) {}

uilForm::~uilForm() = default;

void uilForm::readArguments(std::istream& in) {
  readKeyedArguments(in,
                     {{"form_x", &x_}, {"form_y", &y_}, {"form_emulation_style", &emulationStyle_}},
                     "form_", argumentLines_);
}

void uilForm::readControls(std::istream& in) {
  readControlNames(in, controls_);
}

void uilForm::qualifyForHandler(const uilHandler&) {}

uilObject* uilForm::clone() const {
  auto* copy = new uilForm(name_, className_);
  copy->copyOriginFrom(*this);
  copy->controls_.assign(controls_.begin(), controls_.end());
  copy->argumentLines_.assign(argumentLines_.begin(), argumentLines_.end());
  copy->x_ = x_;
  copy->y_ = y_;
  copy->emulationStyle_ = emulationStyle_;
  return copy;
}
