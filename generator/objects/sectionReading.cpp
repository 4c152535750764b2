// Line rules shared by the section readers of forms, groups, handlers and atoms.
#include "generator/objects/sectionReading.h"

#include "generator/text/lineScanner.h"
#include "generator/text/sourceLine.h"

bool isSkippedArgumentLine(const std::string& line) {
  return hasOpenBrace(line) || hasArgumentsWord(line) || isCommentLine(line) || isBlankLine(line);
}

std::string_view lineOrNextLineValue(std::istream& in, const std::string& line,
                                     std::string& scratch) {
  if (hasSemicolon(line)) {
    return assignedValueView(line, scratch);
  }
  scratch = readNextLineValue(in);
  return scratch;
}

std::string_view assignedValue(std::istream&, const std::string& line, std::string& scratch) {
  return assignedValueView(line, scratch);
}

std::string_view quotedValue(std::istream&, const std::string& line, std::string& scratch) {
  scratch = readQuotedText(line);
  return scratch;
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

void readKeyedArguments(std::istream& in, const objectTable& table, runText* fields,
                        const std::function<velmoStringList&()>& others) {
  std::string line;
  std::string scratch;
  while (readSourceLine(in, line)) {
    if (isSkippedArgumentLine(line)) {
      continue;
    }
    if (containsText(line, "}")) {
      return;
    }
    const keyedField* match = nullptr;
    std::size_t matched = 0;
    const bool mayHoldKey = containsText(line, table.everyKeyHolds);
    for (unsigned char i : mayHoldKey ? table.tested : std::span<const unsigned char>()) {
      if (containsText(line, table.fields[i].key)) {
        match = &table.fields[i];
        matched = i;
        break;
      }
    }
    if (match != nullptr) {
      fields[matched] = match->read(in, line, scratch);
    } else if (table.otherPrefix == nullptr || containsText(line, table.otherPrefix)) {
      others().push_back(strippedCopy(line));
    }
  }
}
