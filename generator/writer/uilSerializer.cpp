// The generated UIL, line by line. The file is private to the run and is read
// only after it is written, so nothing is gained by writing lines one by
// one: the text gathers in a block of its own that goes out in one write
// whenever it is full, and the end of the file writes the rest.
#include "generator/writer/uilSerializer.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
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

// Where the blocks of generated text go.
class blockSink {
 public:
  virtual ~blockSink() = default;
  /// False when the bytes could not be taken whole.
  virtual bool take(const char* bytes, std::size_t size) = 0;
};

class streamSink : public blockSink {
 public:
  explicit streamSink(std::ostream& out) : out_(out) {}
  bool take(const char* bytes, std::size_t size) override {
    out_.write(bytes, static_cast<std::streamsize>(size));
    return out_.good();
  }

 private:
  std::ostream& out_;
};

class descriptorSink : public blockSink {
 public:
  explicit descriptorSink(int descriptor) : descriptor_(descriptor) {}
  bool take(const char* bytes, std::size_t size) override {
    return writeAllTo(descriptor_, bytes, size);
  }

 private:
  int descriptor_;
};

// Generated text on its way to a sink: each line is copied once, into a
// block that goes out whole when the next line does not fit. Numbered text
// counts its lines, for the origins.
class outputText {
 public:
  explicit outputText(blockSink& sink, bool numbered = false)
      : sink_(sink), block_(kWriteBlockBytes), numbered_(numbered) {}
  outputText(const outputText&) = delete;
  outputText& operator=(const outputText&) = delete;
  ~outputText() { flush(); }

  /// The pieces, then a line end.
  template <typename... Pieces>
  void line(const Pieces&... pieces) {
    const std::size_t size = (std::string_view(pieces).size() + ... + 1);
    char* at = room(size);
    ((at = copied(at, std::string_view(pieces))), ...);
    *at = '\n';
    used_ += size;
  }
  /// Writes what is held; false when any write so far failed.
  bool flush() {
    if (used_ > 0) {
      countLines();
      if (!failed_ && !sink_.take(block_.data(), used_)) {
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
    std::memcpy(at, piece.data(), piece.size());
    return at + piece.size();
  }
  // Where the next size bytes go: the block is written out first when they
  // do not fit, and grows only for a line longer than itself.
  char* room(std::size_t size) {
    if (block_.size() - used_ < size) {
      flush();
      if (block_.size() < size) {
        block_.resize(size);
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

  blockSink& sink_;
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

// One object block by the class's table: the header, the set fields in the
// table's order, the pass-through argument lines, and the controls section
// of the classes that have one.
void writeBlock(outputText& out, const uilKeyedObject& object) {
  out.line("object ", object.name(), ":user_defined procedure ", object.className(), "\n",
           kArgumentsOpen);
  const objectTable& table = object.table();
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    std::string_view value = object.field(i);
    if (!value.empty()) {
      out.line(kIndent12, table.fields[i].key, "=", value, ";");
    }
  }
  for (const std::string& line : object.argumentLines()) {
    out.line(kIndent12, line);
  }
  if (const velmoStringList* controls = object.controls()) {
    out.line(kControlsOpen);
    for (const std::string& control : *controls) {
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

void writeLines(outputText& out, const velmoStringList& lines) {
  for (const std::string& line : lines) {
    out.line(line);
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

namespace {

void writeFile(outputText& text, uilFile& file, generatedOrigins* origins,
               const std::string& sourcePath) {
  originRecorder recorder(origins, sourcePath);
  // Each value stands for its statement; string tables and include lines
  // for the source as a whole.
  writeValues(text, file.getValues(), &file.getValueOrigins(), &recorder);
  recorder.mark(text, nullptr, 1);
  writeLines(text, file.getStringTableLines());
  writeObjects(text, file.getObjects(), &recorder);
  recorder.mark(text, nullptr, 1);
  writeLines(text, file.getIncludeLines());
}

}  // namespace

void uilSerializer::serializeTo(std::ostream& out, uilFile& file, generatedOrigins* origins,
                                const std::string& sourcePath) {
  streamSink sink(out);
  outputText text(sink, origins != nullptr);
  writeFile(text, file, origins, sourcePath);
}

bool uilSerializer::serializeTo(int descriptor, uilFile& file, generatedOrigins* origins,
                                const std::string& sourcePath) {
  descriptorSink sink(descriptor);
  outputText text(sink, origins != nullptr);
  writeFile(text, file, origins, sourcePath);
  return text.flush();
}

void uilSerializer::writeValues(std::ostream& out, const velmoTextMap& values) {
  streamSink sink(out);
  outputText text(sink);
  ::writeValues(text, values);
}

void uilSerializer::writeObjects(std::ostream& out, uilObjectList& objects) {
  streamSink sink(out);
  outputText text(sink);
  ::writeObjects(text, objects);
}

void uilSerializer::writeForm(std::ostream& out, uilForm& form) {
  streamSink sink(out);
  outputText text(sink);
  writeBlock(text, form);
}

void uilSerializer::writeGroup(std::ostream& out, uilGroup& group) {
  streamSink sink(out);
  outputText text(sink);
  writeBlock(text, group);
}

void uilSerializer::writeAtom(std::ostream& out, uilAtom& atom) {
  streamSink sink(out);
  outputText text(sink);
  writeBlock(text, atom);
}
