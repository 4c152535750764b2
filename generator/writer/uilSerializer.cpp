// The generated UIL, line by line. The file is private to the run and is read
// only after it is closed, so nothing is gained by flushing lines one by one:
// the text gathers in a block of its own that goes to the file in one write
// whenever it is full, and the close writes the rest.
#include "generator/writer/uilSerializer.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <string_view>

#include "files/wholeWrite.h"
#include "generator/objects/uilKeyedObject.h"

namespace {

constexpr std::string_view kIndent8 = "        ";
constexpr std::string_view kIndent12 = "            ";

// Generated text on its way to a stream.
class outputText {
 public:
  explicit outputText(std::ostream& out) : out_(out) {}
  outputText(const outputText&) = delete;
  outputText& operator=(const outputText&) = delete;
  ~outputText() { flush(); }

  void line(std::string_view text) {
    text_.append(text);
    text_.push_back('\n');
  }
  void line(std::string_view indent, std::string_view text) {
    text_.append(indent);
    line(text);
  }
  void line(std::string_view indent, std::string_view a, std::string_view b, std::string_view c,
            std::string_view d = std::string_view()) {
    text_.append(indent);
    text_.append(a);
    text_.append(b);
    text_.append(c);
    line(d);
  }
  /// Between two values or objects: writes the block once it is full.
  void itemDone() {
    if (text_.size() >= kWriteBlockBytes) {
      flush();
    }
  }
  void flush() {
    if (!text_.empty()) {
      countLines();
      out_.write(text_.data(), static_cast<std::streamsize>(text_.size()));
      text_.clear();
      counted_ = 0;
    }
  }
  /// The number the next line will have (1 for the first).
  long nextLine() {
    countLines();
    return lines_ + 1;
  }

 private:
  void countLines() {
    // One count over the stretch, not a search per line.
    lines_ += std::count(text_.begin() + static_cast<std::ptrdiff_t>(counted_), text_.end(), '\n');
    counted_ = text_.size();
  }

  std::ostream& out_;
  std::string text_;
  std::size_t counted_ = 0;  // text_ is counted up to here
  long lines_ = 0;           // line ends written or counted so far
};

// Where the generated lines come from, when someone asks.
class originRecorder {
 public:
  originRecorder(generatedOrigins* origins, const std::string& sourcePath)
      : origins_(origins), sourcePath_(sourcePath) {}

  /// The lines from here on stand for line of path (null: the source).
  void mark(outputText& out, const std::string* path, long line) {
    if (origins_ == nullptr) {
      return;
    }
    const std::string& file = path != nullptr ? *path : sourcePath_;
    if (!origins_->empty() && origins_->back().path == file && origins_->back().line == line) {
      return;
    }
    origins_->push_back({out.nextLine(), file, line});
  }
  bool active() const { return origins_ != nullptr; }

 private:
  generatedOrigins* origins_;
  const std::string& sourcePath_;
};

// "key=value;" at 12 blanks, only when the value was given.
void writeSetAttribute(outputText& out, std::string_view key, const std::string& value) {
  if (!value.empty()) {
    out.line(kIndent12, key, "=", value, ";");
  }
}

// One object block by the class's table: the header, the set fields in the
// table's order, the pass-through argument lines, and the controls section
// of the classes that have one.
void writeBlock(outputText& out, const uilKeyedObject& object) {
  out.line("", "object ", object.name(), ":user_defined procedure ", object.className());
  out.line(kIndent8, "{");
  out.line(kIndent8, "arguments");
  out.line(kIndent12, "{");
  const objectTable& table = object.table();
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    const std::string_view value = object.field(i);
    if (!value.empty()) {
      out.line(kIndent12, table.fields[i].key, "=", value, ";");
    }
  }
  for (const std::string& line : object.argumentLines()) {
    out.line(kIndent12, line);
  }
  out.line(kIndent12, "};");
  if (const velmoStringList* controls = object.controls()) {
    out.line(kIndent8, "controls");
    out.line(kIndent12, "{");
    for (const std::string& control : *controls) {
      out.line(kIndent12, "user_defined ", control, ";");
    }
    out.line(kIndent12, "};");
  }
  out.line(kIndent8, "};");
}

// Whether the kind of object is written as a block.
bool isWritten(uilObjectKind kind) {
  switch (kind) {
    case uilObjectKind::form:
    case uilObjectKind::group:
    case uilObjectKind::atom:
      return true;
    case uilObjectKind::handler:
      return false;
  }
  return false;  // not reached: every kind is listed above
}

void writeValues(outputText& out, const velmoTextMap& values,
                 const velmoMap<std::string, valueOrigin>* valueOrigins = nullptr,
                 originRecorder* origins = nullptr) {
  for (auto entry = values.rbegin(); entry != values.rend(); ++entry) {
    if (origins != nullptr && origins->active()) {
      // A value stands for its statement; one whose place is not known,
      // for the source.
      auto origin = valueOrigins->find(entry->first);
      if (origin != valueOrigins->end() && origin->second.line > 0) {
        origins->mark(out, origin->second.path, origin->second.line);
      } else {
        origins->mark(out, nullptr, 1);
      }
    }
    out.line("value ", entry->first, " : ", entry->second, ";");
    out.itemDone();
  }
}

void writeObjects(outputText& out, uilObjectList& objects, originRecorder* origins = nullptr) {
  out.line("!");
  out.line("!");
  for (const uilObject* object : objects) {
    if (!isWritten(object->getKind())) {
      continue;
    }
    const uilKeyedObject& block = keyed(*object);
    if (origins != nullptr && origins->active()) {
      // An object made by the generator itself stands for the source.
      long line = block.getOriginLine();
      origins->mark(out, line > 0 ? block.getOriginPath() : nullptr, line > 0 ? line : 1);
    }
    writeBlock(out, block);
    out.itemDone();
  }
}

void writeLines(outputText& out, const velmoStringList& lines) {
  for (const std::string& line : lines) {
    out.line(line);
    out.itemDone();
  }
}

}  // namespace

bool uilSerializer::serialize(const velmoStringList& outputNames, uilFile& file) {
  if (outputNames.empty()) {
    return false;
  }
  std::ofstream out(outputNames.front(), std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    return false;
  }
  serializeTo(out, file);
  out.close();
  return !out.fail();
}

void uilSerializer::serializeTo(std::ostream& out, uilFile& file, generatedOrigins* origins,
                                const std::string& sourcePath) {
  outputText text(out);
  originRecorder recorder(origins, sourcePath);
  // Each value stands for its statement; string tables and include lines
  // for the source as a whole.
  ::writeValues(text, file.getValues(), &file.getValueOrigins(), &recorder);
  recorder.mark(text, nullptr, 1);
  writeLines(text, file.getStringTableLines());
  ::writeObjects(text, file.getObjects(), &recorder);
  recorder.mark(text, nullptr, 1);
  writeLines(text, file.getIncludeLines());
}

void uilSerializer::writeValues(std::ostream& out, const velmoTextMap& values) {
  outputText text(out);
  ::writeValues(text, values);
}

void uilSerializer::writeObjects(std::ostream& out, uilObjectList& objects) {
  outputText text(out);
  ::writeObjects(text, objects);
}

void uilSerializer::writeForm(std::ostream& out, uilForm& form) {
  outputText text(out);
  writeBlock(text, form);
}

void uilSerializer::writeGroup(std::ostream& out, uilGroup& group) {
  outputText text(out);
  writeBlock(text, group);
}

void uilSerializer::writeAtom(std::ostream& out, uilAtom& atom) {
  outputText text(out);
  writeBlock(text, atom);
}
