// The generated UIL, line by line. Nothing is gained by handing lines over
// one by one: the text gathers in a block of its own that goes out whole
// whenever the next line does not fit, and the end of the text hands over
// the rest.
#include "generator/writer/uilSerializer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/wholeWrite.h"
#include "generator/objects/uilKeyedObject.h"

namespace {

constexpr std::string_view kIndent12 = "            ";
// The fixed lines of an object block, each run of them written as one
// piece (its last line end is the one every line gets): after the header,
// between the arguments and the controls, and at the end.
constexpr std::string_view kArgumentsOpen = "        {\n        arguments\n            {";
constexpr std::string_view kControlsOpen = "            };\n        controls\n            {";
constexpr std::string_view kBlockClose = "            };\n        };";

// Generated text on its way to its taker: each line is copied once, into a
// block that goes out whole when the next line does not fit, so that every
// block ends with a line end. Numbered text counts its lines, for the
// origins.
class outputText {
 public:
  explicit outputText(generatedText::blockTaker take, bool numbered = false)
      : take_(std::move(take)), numbered_(numbered) {}
  outputText(const outputText&) = delete;
  outputText& operator=(const outputText&) = delete;

  /// The pieces, then a line end.
  template <typename... Pieces>
  void line(const Pieces&... pieces) {
    if (failed_) {
      return;  // nobody takes the rest
    }
    const std::size_t size = (std::string_view(pieces).size() + ... + 1);
    char* at = room(size);
    ((at = copied(at, std::string_view(pieces))), ...);
    *at = '\n';
    used_ += size;
  }
  /// Hands over what is held; false when any block so far was refused.
  bool flush() {
    if (used_ > 0) {
      countLines();
      if (!failed_ && !take_(block_.data(), used_)) {
        failed_ = true;
      }
      used_ = 0;
      counted_ = 0;
    }
    return !failed_;
  }
  /// The number the next line will have (1 for the first); numbered text
  /// only.
  long nextLine() {
    countLines();
    return lines_ + 1;
  }

 private:
  static char* copied(char* at, std::string_view piece) {
    if (!piece.empty()) {  // an empty text may have no bytes at all
      std::memcpy(at, piece.data(), piece.size());
    }
    return at + piece.size();
  }
  // Where the next size bytes go: the block is handed over first when they
  // do not fit. It is made with the first line, and grows only for a line
  // longer than itself.
  char* room(std::size_t size) {
    if (block_.size() - used_ < size) {
      flush();
      if (block_.size() < size) {
        block_.resize(std::max(size, kWriteBlockBytes));
      }
    }
    return block_.data() + used_;
  }
  void countLines() {
    if (!numbered_) {
      return;
    }
    // One count over the stretch, not a search per line.
    lines_ += std::count(block_.data() + counted_, block_.data() + used_, '\n');
    counted_ = used_;
  }

  generatedText::blockTaker take_;
  std::vector<char> block_;
  std::size_t used_ = 0;     // bytes of the block in use
  std::size_t counted_ = 0;  // the block is counted up to here
  long lines_ = 0;           // line ends written or counted so far
  bool numbered_;
  bool failed_ = false;
};

// Where the generated lines come from, when someone asks.
class originRecorder {
 public:
  originRecorder(generatedOrigins* origins, std::string sourcePath)
      : origins_(origins), sourcePath_(std::move(sourcePath)) {}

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
  std::string sourcePath_;
};

// One object block by the class's table: the header, the set fields in the
// table's order, the pass-through argument lines, and the controls section
// of the classes that have one.
void writeBlock(outputText& out, const uilKeyedObject& object) {
  out.line("object ", object.name(), ":user_defined procedure ", object.className(), "\n",
           kArgumentsOpen);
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
  if (const runTextList* controls = object.controls()) {
    out.line(kControlsOpen);
    for (std::string_view control : *controls) {
      out.line(kIndent12, "user_defined ", control, ";");
    }
  }
  out.line(kBlockClose);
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

void writeValues(outputText& out, const runTextMap& values,
                 const velmoMap<std::string, valueOrigin>* valueOrigins = nullptr,
                 originRecorder* origins = nullptr) {
  for (auto entry = values.rbegin(); entry != values.rend(); ++entry) {
    if (origins != nullptr && origins->active()) {
      // A value stands for its statement; one whose place is not known,
      // for the source.
      auto origin = valueOrigins->find(entry->first.str());
      if (origin != valueOrigins->end() && origin->second.line > 0) {
        origins->mark(out, origin->second.path, origin->second.line);
      } else {
        origins->mark(out, nullptr, 1);
      }
    }
    out.line("value ", entry->first, " : ", entry->second, ";");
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
  }
}

template <typename Lines>
void writeLines(outputText& out, const Lines& lines) {
  for (const std::string& line : lines) {
    out.line(line);
  }
}

// The lines of a stream, for the single steps.
generatedText::blockTaker streamTaker(std::ostream& out) {
  return [&out](const char* bytes, std::size_t size) {
    out.write(bytes, static_cast<std::streamsize>(size));
    return out.good();
  };
}

}  // namespace

struct generatedText::state {
  state(blockTaker take, generatedOrigins* origins, const std::string& sourcePath)
      : text(std::move(take), origins != nullptr), recorder(origins, sourcePath) {}
  outputText text;
  originRecorder recorder;
};

generatedText::generatedText(blockTaker take, generatedOrigins* origins,
                             const std::string& sourcePath)
    : state_(std::make_unique<state>(std::move(take), origins, sourcePath)) {}

generatedText::~generatedText() = default;

void generatedText::writeTree(uilFile& file) {
  // Each value stands for its statement; string tables and include lines
  // for the source as a whole.
  writeValues(state_->text, file.getValues(), &file.getValueOrigins(), &state_->recorder);
  state_->recorder.mark(state_->text, nullptr, 1);
  writeLines(state_->text, file.getStringTableLines());
  writeObjects(state_->text, file.getObjects(), &state_->recorder);
  state_->recorder.mark(state_->text, nullptr, 1);
}

void generatedText::writeIncludeLines(const velmoStringList& lines) {
  writeLines(state_->text, lines);
}

void generatedText::writeIncludeLines(const std::vector<std::string>& lines) {
  writeLines(state_->text, lines);
}

bool generatedText::finish() {
  return state_->text.flush();
}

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
  generatedText text(streamTaker(out), origins, sourcePath);
  text.writeTree(file);
  text.writeIncludeLines(file.getIncludeLines());
  text.finish();
}

void uilSerializer::writeValues(std::ostream& out, const runTextMap& values) {
  outputText text(streamTaker(out));
  ::writeValues(text, values);
  text.flush();
}

void uilSerializer::writeObjects(std::ostream& out, uilObjectList& objects) {
  outputText text(streamTaker(out));
  ::writeObjects(text, objects);
  text.flush();
}

void uilSerializer::writeForm(std::ostream& out, uilForm& form) {
  outputText text(streamTaker(out));
  writeBlock(text, form);
  text.flush();
}

void uilSerializer::writeGroup(std::ostream& out, uilGroup& group) {
  outputText text(streamTaker(out));
  writeBlock(text, group);
  text.flush();
}

void uilSerializer::writeAtom(std::ostream& out, uilAtom& atom) {
  outputText text(streamTaker(out));
  writeBlock(text, atom);
  text.flush();
}
