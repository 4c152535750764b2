// Line rules shared by the section readers of forms, groups, handlers and atoms.
#include "generator/objects/sectionReading.h"

#include "generator/reader/lineScanner.h"
#include "generator/reader/sourceLine.h"

bool isSkippedArgumentLine(const std::string& line) {
  return hasOpenBrace(line) || hasArgumentsWord(line) || isCommentLine(line) || isBlankLine(line);
}

std::string lineOrNextLineValue(std::istream& in, const std::string& line) {
  if (hasSemicolon(line)) {
    return readAssignedValue(line);
  }
  return readNextLineValue(in);
}

void readControlNames(std::istream& in, velmoStringList& controls) {
  std::string line;
  while (readSourceLine(in, line)) {
    // A comment never ends the section, even when it holds "}".
    if (isCommentLine(line) || hasOpenBrace(line) || containsText(line, "controls") ||
        isBlankLine(line)) {
      continue;
    }
    if (containsText(line, "}")) {
      return;
    }
    controls.push_back(readUserDefinedName(line));
  }
}

void readKeyedArguments(std::istream& in, std::initializer_list<keyedField> keys,
                        const char* otherPrefix, velmoStringList& others) {
  std::string line;
  while (readSourceLine(in, line)) {
    if (isSkippedArgumentLine(line)) {
      continue;
    }
    if (containsText(line, "}")) {
      return;
    }
    const keyedField* match = nullptr;
    for (const keyedField& k : keys) {
      if (containsText(line, k.key)) {
        match = &k;
        break;
      }
    }
    if (match != nullptr) {
      *match->field = match->read(in, line);
    } else if (otherPrefix == nullptr || containsText(line, otherPrefix)) {
      others.push_back(strippedCopy(line));
    }
  }
}
