// Reading one form-handler source into a uilFile by the file-level statement
// rules.
#include "generator/reader/uilFile.h"

#include <memory>

#include "generator/errors/uilException.h"
#include "generator/objects/uilHandler.h"
#include "generator/reader/sourceReader.h"
#include "generator/text/lineScanner.h"
#include "generator/text/sourceLine.h"

uilFile::~uilFile() {
  deleteObjects(objects_);
  deleteObjects(handlers_);
}

void uilFile::readSource(std::istream& in, bool valueOrigins) {
  bool noLineYet = true;
  sourceLineReader lines(in);
  lineView line;
  std::string nameScratch;
  std::string textScratch;
  while (lines.next(line)) {
    noLineYet = false;
    // Comment, blank and brace lines: the braces are those the object readers
    // leave behind, and a header or value statement holding a brace goes too.
    if (isPassedOverLine(line)) {
      continue;
    }
    const std::string_view text = line.text;
    if (isValueStatement(line)) {
      const std::string_view name = valueNameView(text, nameScratch);
      const long statementLine = lines.linesRead();
      const std::string_view value = valueTextView(in, text, textScratch);
      // The first definition of a name wins. Sources mostly define their
      // values in ascending order: each is tried at the end first.
      const std::size_t before = values_.size();
      values_.emplace_hint(values_.end(), runText::growing(name), value);
      if (values_.size() != before && valueOrigins) {
        valueOrigins_.emplace_hint(valueOrigins_.end(), name, valueOrigin{nullptr, statementLine});
      }
      continue;
    }
    // A string table's first line and an object header still go on to the
    // include test below.
    if (isStringTableStatement(line)) {
      readStringTable(in, text, stringTableLines_);
    }
    if (isObjectStatement(text)) {
      std::unique_ptr<uilObject> object(createObject(text));
      keyed(*object).setOrigin(nullptr, lines.linesRead());
      object->readArguments(in);
      object->readControls(in);
      if (object->getKind() == uilObjectKind::handler) {
        handlerReferences_.emplace_back(keyed(*object).field(uilHandler::kReference));
        handlers_.push_back(object.get());
      } else {
        objects_.push_back(object.get());
      }
      object.release();  // the list holds it now
    }
    if (isIncludeLine(line)) {
      includeLines_.emplace_back(text);
    }
  }
  if (noLineYet && in.eof()) {
    throw uilFileError("file empty", "Empty file: ", "file empty");
  }
}
