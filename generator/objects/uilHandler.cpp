// Reading form handlers.
#include "generator/objects/uilHandler.h"

#include "generator/objects/sectionReading.h"
#include "generator/reader/lineScanner.h"
#include "generator/reader/sourceLine.h"

uilHandler::uilHandler(const std::string& name, const std::string& className)
    : name_(name), className_(className) {}

uilHandler::~uilHandler() = default;

void uilHandler::readArguments(std::istream& in) {
  std::string line;
  while (readSourceLine(in, line)) {
    if (isSkippedArgumentLine(line)) {
      continue;
    }
    if (containsText(line, "}")) {
      return;
    }
    // The handler's values must stand on their own line: an assignment
    // without ";" is an error here, never a look at the next line.
    if (containsText(line, "handler_x")) {
      x_ = readAssignedValue(line);
    } else if (containsText(line, "handler_y")) {
      y_ = readAssignedValue(line);
    } else if (containsText(line, "handler_reference")) {
      reference_ = readQuotedText(line);
    } else if (containsText(line, "handler_include")) {
      include_ = readQuotedText(line);
    } else if (containsText(line, "handler_id_start")) {
      idStart_ = readAssignedValue(line);
    } else if (containsText(line, "handler_mnemonic")) {
      mnemonic_ = readAssignedValue(line);
    } else if (containsText(line, "handler_title")) {
      title_ = readQuotedText(line);
    } else if (containsText(line, "handler_emulation_style")) {
      emulationStyle_ = readAssignedValue(line);
    } else if (containsText(line, "handler_emulation_order")) {
      emulationOrder_ = readAssignedValue(line);
    } else if (containsText(line, "handler_emulation_menu_name")) {
      emulationMenuName_ = readAssignedValue(line);
    } else {
      argumentLines_.push_back(strippedCopy(line));
    }
  }
}

void uilHandler::readControls(std::istream&) {}

void uilHandler::qualifyForHandler(const uilHandler&) {}
