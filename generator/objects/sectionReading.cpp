// Line rules shared by the section readers of forms, groups, handlers and atoms.
#include "generator/objects/sectionReading.h"

#include "generator/text/lineScanner.h"
#include "generator/text/sourceLine.h"

bool isSkippedArgumentLine(const std::string& line) {
  return openingOf(line) != lineOpening::text || hasOpenBrace(line) || hasArgumentsWord(line);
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

void readControlNames(std::istream& in, runTextList& controls) {
  std::string line;
  while (readSourceLine(in, line)) {
    // A comment never ends the section, even when it holds "}".
    if (openingOf(line) != lineOpening::text || hasOpenBrace(line) ||
        containsText(line, "controls")) {
      continue;
    }
    if (containsText(line, "}")) {
      return;
    }
    controls.push_back(runText::growing(readUserDefinedName(line)));
  }
}

namespace {

// Where a line holds the text that every key of a table holds: a key that
// begins with that text stands in the line exactly where the text does at
// one of these places, so its test is a comparison at each of them instead
// of a search of the line.
class keyStarts {
 public:
  keyStarts(std::string_view line, std::string_view keyText) : line_(line), keyText_(keyText) {
    for (std::size_t at = line.find(keyText); at != std::string_view::npos;
         at = line.find(keyText, at + 1)) {
      if (count_ == kMost) {
        overflow_ = true;  // more than a line of the reader's length holds
        break;
      }
      starts_[count_++] = at;
    }
  }
  /// False when no key can stand in the line.
  bool any() const { return count_ > 0; }
  /// containsText(line, key).
  bool holds(std::string_view key) const {
    if (overflow_ || !key.starts_with(keyText_)) {
      return containsText(line_, key);
    }
    for (std::size_t i = 0; i < count_; ++i) {
      if (line_.substr(starts_[i]).starts_with(key)) {
        return true;
      }
    }
    return false;
  }

 private:
  static constexpr std::size_t kMost = 32;
  std::string_view line_;
  std::string_view keyText_;
  std::size_t starts_[kMost];
  std::size_t count_ = 0;
  bool overflow_ = false;
};

}  // namespace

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
    const keyStarts starts(line, table.everyKeyHolds);
    for (unsigned char i : starts.any() ? table.tested : std::span<const unsigned char>()) {
      if (starts.holds(table.fields[i].key)) {
        match = &table.fields[i];
        matched = i;
        break;
      }
    }
    if (match != nullptr) {
      const std::string_view value = match->read(in, line, scratch);
      fields[matched] = (match->uses & kNamesValue) != 0 ? runText::growing(value) : runText(value);
    } else if (table.otherPrefix == nullptr || containsText(line, table.otherPrefix)) {
      others().push_back(strippedCopy(line));
    }
  }
}
