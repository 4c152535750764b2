// Reading, copying and qualifying forms.
#include "generator/objects/uilForm.h"

#include "generator/objects/sectionReading.h"
#include "generator/reader/lineScanner.h"
#include "generator/reader/sourceLine.h"

uilForm::uilForm(const std::string& name, const std::string& className)
    : name_(name), className_(className) {}

uilForm::~uilForm() = default;

void uilForm::readArguments(std::istream& in) {
  std::string line;
  while (readSourceLine(in, line)) {
    if (isSkippedArgumentLine(line)) {
      continue;
    }
    if (containsText(line, "}")) {
      return;
    }
    // Keys are substring tests in this order, so "form_xpos" sets x.
    if (containsText(line, "form_x")) {
      x_ = lineOrNextLineValue(in, line);
    } else if (containsText(line, "form_y")) {
      y_ = lineOrNextLineValue(in, line);
    } else if (containsText(line, "form_emulation_style")) {
      emulationStyle_ = lineOrNextLineValue(in, line);
    } else if (containsText(line, "form_")) {
      argumentLines_.push_back(strippedCopy(line));
    }
  }
}

void uilForm::readControls(std::istream& in) {
  readControlNames(in, controls_);
}

void uilForm::qualifyForHandler(const uilHandler&) {}

uilObject* uilForm::clone() const {
  auto* copy = new uilForm(name_, className_);
  copy->controls_.assign(controls_.begin(), controls_.end());
  copy->argumentLines_.assign(argumentLines_.begin(), argumentLines_.end());
  copy->x_ = x_;
  copy->y_ = y_;
  copy->emulationStyle_ = emulationStyle_;
  return copy;
}
