// Line rules shared by the section readers of forms, groups, handlers and atoms.
#include "generator/objects/sectionReading.h"

#include "generator/text/lineScanner.h"
#include "generator/text/sourceLine.h"

bool isSkippedArgumentLine(std::string_view line) {
  return isSkippedArgumentLine(describedLine(line));
}

bool isSkippedArgumentLine(const lineView& line) {
  return openingOf(line) != lineOpening::text || line.holds(kOpenBraceMark) ||
         (line.holds(kLetterGMark) && findText(line.text, "arguments") != std::string_view::npos);
}

std::string_view lineOrNextLineValue(std::istream& in, const lineView& line, std::string& scratch) {
  if (line.holds(kSemicolonMark)) {
    return assignedValueView(line.text, scratch);
  }
  scratch = readNextLineValue(in);
  return scratch;
}

std::string_view assignedValue(std::istream&, const lineView& line, std::string& scratch) {
  return assignedValueView(line.text, scratch);
}

std::string_view quotedValue(std::istream&, const lineView& line, std::string& scratch) {
  scratch = readQuotedText(line.text);
  return scratch;
}

void readControlNames(std::istream& in, runTextList& controls) {
  sourceLineReader lines(in);
  lineView line;
  std::string scratch;
  while (lines.next(line)) {
    // A comment never ends the section, even when it holds "}".
    if (openingOf(line) != lineOpening::text || line.holds(kOpenBraceMark) ||
        findText(line.text, "controls") != std::string_view::npos) {
      continue;
    }
    if (line.holds(kCloseBraceMark)) {
      return;
    }
    controls.push_back(runText::growing(userDefinedNameView(line.text, scratch)));
  }
}

namespace {

// True when the bytes at at begin with text (at holds at least its size).
// A loop: the texts are a few characters, where a call costs more.
bool sameBytes(const char* at, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (at[i] != text[i]) {
      return false;
    }
  }
  return true;
}

// Where a line holds the text that every key of a table begins with: a key
// stands in the line exactly where the text does at one of these places, so
// its test is a comparison at each of them instead of a search of the line.
class keyStarts {
 public:
  keyStarts(std::string_view line, std::string_view keyText) : line_(line), keyText_(keyText) {
    count_ = findEveryText(line, keyText, starts_, kMost);
    if (count_ > kMost) {
      count_ = kMost;
      overflow_ = true;  // more than a line of the reader's length holds
    }
  }
  /// False when no key can stand in the line.
  bool any() const { return count_ > 0; }
  /// containsText(line, key), for a key that begins with the text.
  bool holds(std::string_view key) const {
    if (overflow_) {
      return containsText(line_, key);
    }
    // Behind the common text only: the line holds that at each start.
    const std::string_view behind(key.data() + keyText_.size(), key.size() - keyText_.size());
    if (key.size() > line_.size()) {
      return false;
    }
    const std::size_t room = line_.size() - key.size();  // the last place the key fits
    for (std::size_t i = 0; i < count_ && starts_[i] <= room; ++i) {
      if (sameBytes(line_.data() + starts_[i] + keyText_.size(), behind)) {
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
  sourceLineReader lines(in);
  lineView line;
  std::string scratch;
  while (lines.next(line)) {
    if (isSkippedArgumentLine(line)) {
      continue;
    }
    if (line.holds(kCloseBraceMark)) {
      return;
    }
    const keyedField* match = nullptr;
    std::size_t matched = 0;
    const keyStarts starts(line.text, table.everyKeyHolds);
    for (unsigned char i : starts.any() ? table.tested : std::span<const unsigned char>()) {
      if (starts.holds(table.fields[i].key)) {
        match = &table.fields[i];
        matched = i;
        break;
      }
    }
    if (match != nullptr) {
      const std::string_view value = match->read(in, line, scratch);
      if ((match->uses & kNamesValue) != 0) {
        fields[matched] = runText::growing(value);
      } else {
        fields[matched] = value;
      }
    } else if (table.otherPrefix == nullptr || containsText(line.text, table.otherPrefix)) {
      others().push_back(strippedCopy(line.text));
    }
  }
}
