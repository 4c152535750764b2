// Fuzzes the generator's token scanner: the input, read as source lines
// through the line reader, goes line by line through every test and every
// value-cutting operation. Token errors are the expected way to refuse a
// line; anything else (a crash, a sanitizer report, another exception) is a
// finding.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "adapters/velmoContainers.h"
#include "generator/errors/uilException.h"
#include "generator/text/lineScanner.h"
#include "generator/text/sourceBytes.h"
#include "generator/text/sourceLine.h"

namespace {

template <class operation>
void cut(operation op) {
  try {
    op();
  } catch (const uilException&) {
    // a refused line
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 14) {
    return 0;
  }
  std::string text(reinterpret_cast<const char*>(data), size);
  {
    // The lines taken straight from the bytes (the fuzzer's own, so that a
    // read past their end is caught), and their descriptions, are those of
    // the stream read line by line.
    std::istringstream copied(text);
    bytesStream held(std::string_view(reinterpret_cast<const char*>(data), size));
    sourceLineReader reader(held);
    std::string plain;
    lineView line;
    bool more = true;
    while (more) {
      more = readSourceLine(copied, plain);
      if (reader.next(line) != more || line.text != plain || held.rdstate() != copied.rdstate()) {
        abort();
      }
      const lineView described = describedLine(plain);
      if (line.marks != described.marks || line.first != described.first ||
          line.first != std::min(plain.find_first_not_of(" \t"), plain.size()) ||
          line.holds(kCloseBraceMark) != (plain.find('}') != std::string::npos) ||
          findText(plain, "arguments") != plain.find("arguments") ||
          findText(plain, "al") != plain.find("al")) {
        abort();
      }
    }
  }
  std::istringstream in(text);
  std::string line;
  while (readSourceLine(in, line)) {
    if (line.size() > kMaxLineChars) {
      abort();
    }
    std::string copy = line;
    stripBlanks(copy);
    if (strippedCopy(line) != copy) {
      abort();
    }
    (void)isCommentLine(line);
    (void)isBlankLine(line);
    (void)isIncludeLine(line);
    (void)isPassedOverLine(line);
    (void)isValueStatement(line);
    (void)isStringTableStatement(line);
    (void)isObjectStatement(line);
    (void)isAllDigits(line);
    cut([&] { readObjectName(line); });
    cut([&] { readObjectClass(line); });
    cut([&] { readValueName(line); });
    cut([&] { readColonValue(line); });
    cut([&] { readColonValueHead(line); });
    cut([&] { readValueBeforeSemicolon(line); });
    cut([&] { readAssignedValue(line); });
    cut([&] { readQuotedText(line); });
    cut([&] { readUserDefinedName(line); });
    // The readers that go on to later lines take them from the same input.
    cut([&] { readValueText(in, line); });
    cut([&] {
      velmoStringList lines;
      readStringTable(in, line, lines);
    });
    cut([&] { readNextLineValue(in); });
  }
  return 0;
}
