// Reading form handlers.
#include "generator/objects/uilHandler.h"

#include "generator/objects/sectionReading.h"
#include "generator/reader/lineScanner.h"

uilHandler::uilHandler(const std::string& name, const std::string& className)
    : name_(name), className_(className) {}

uilHandler::~uilHandler() = default;

namespace {

// The handler's values must stand on their own line: an assignment without
// ";" is an error here, never a look at the next line.
std::string assignedValue(std::istream&, const std::string& line) {
  return readAssignedValue(line);
}

std::string quotedValue(std::istream&, const std::string& line) {
  return readQuotedText(line);
}

}  // namespace

void uilHandler::readArguments(std::istream& in) {
  readKeyedArguments(in,
                     {{"handler_x", &x_, assignedValue},
                      {"handler_y", &y_, assignedValue},
                      {"handler_reference", &reference_, quotedValue},
                      {"handler_include", &include_, quotedValue},
                      {"handler_id_start", &idStart_, assignedValue},
                      {"handler_mnemonic", &mnemonic_, assignedValue},
                      {"handler_title", &title_, quotedValue},
                      {"handler_emulation_style", &emulationStyle_, assignedValue},
                      {"handler_emulation_order", &emulationOrder_, assignedValue},
                      {"handler_emulation_menu_name", &emulationMenuName_, assignedValue}},
                     nullptr, argumentLines_);
}

void uilHandler::readControls(std::istream&) {}

void uilHandler::qualifyForHandler(const uilHandler&) {}
