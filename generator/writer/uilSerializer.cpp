// The generated UIL, line by line. Nothing is gained by handing lines over
// one by one: the text gathers in a block of its own that goes out whole
// whenever the next line does not fit, and the end of the text hands over
// the rest.
#include "generator/writer/uilSerializer.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/pieceKeyword.h"
#include "files/pieceLength.h"
#include "files/wholeWrite.h"
#include "generator/objects/objectTable.h"
#include "generator/objects/uilKeyedObject.h"

namespace {

constexpr std::string_view kIndent12 = "            ";
// The fixed lines of an object block, each run of them written as one
// piece with its line ends: after the header, between the arguments and the
// controls, and at the end.
constexpr std::string_view kArgumentsOpen = "        {\n        arguments\n            {\n";
constexpr std::string_view kControlsOpen = "            };\n        controls\n            {\n";
constexpr std::string_view kBlockClose = "            };\n        };\n";

// Generated text on its way to its taker: each line is copied once, into a
// block that goes out whole when the next line does not fit, so that every
// block ends with a line end. With each block go the lines of it that the
// merge's keyword rules may touch. Numbered text counts its lines, for the
// origins.
class outputText {
 public:
  explicit outputText(generatedText::blockTaker take, bool numbered = false)
      : take_(std::move(take)), numbered_(numbered) {}
  outputText(const outputText&) = delete;
  outputText& operator=(const outputText&) = delete;

  /// The pieces, then a line end. keywordPossible: the line's first word
  /// may begin a keyword (its writer knows this of its fixed texts); a line
  /// longer than a piece is listed for the rules in any case.
  template <typename... Pieces>
  void line(bool keywordPossible, const Pieces&... pieces) {
    if (failed_) {
      return;  // nobody takes the rest
    }
    const std::size_t size = (std::string_view(pieces).size() + ... + 1);
    char* at = room(size);
    if (keywordPossible || size > kMaxPieceChars) {
      keywordLines_.push_back(static_cast<std::uint32_t>(used_));
    }
    ((at = copied(at, std::string_view(pieces))), ...);
    *at = '\n';
    used_ += size;
  }
  /// Short lines of the writer's own that no rule touches, each with its
  /// line end.
  void fixedLines(std::string_view lines) {
    if (failed_) {
      return;
    }
    std::memcpy(room(lines.size()), lines.data(), lines.size());
    used_ += lines.size();
  }
  /// The start of a keyed field's line (the indent, the key, "=") and
  /// whether a keyword rule may touch it, made once for each table.
  struct keyLineStart {
    std::string text;
    bool keywordPossible;
  };
  const std::vector<keyLineStart>& keyLineStarts(const objectTable& table) {
    for (const auto& [known, starts] : keyLineStarts_) {
      if (known == &table) {
        return starts;
      }
    }
    std::vector<keyLineStart> starts;
    for (const keyedField& field : table.fields) {
      starts.push_back(
          {std::string(kIndent12) + std::string(field.key) + "=", mayHoldKeyword(field.key)});
    }
    keyLineStarts_.emplace_back(&table, std::move(starts));
    return keyLineStarts_.back().second;
  }
  /// Hands over what is held; false when any block so far was refused.
  bool flush() {
    if (used_ > 0) {
      countLines();
      if (!failed_ &&
          !take_(generatedBlock{std::string_view(block_.get(), used_), keywordLines_})) {
        failed_ = true;
      }
      used_ = 0;
      counted_ = 0;
      keywordLines_.clear();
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
  // One copy of known length. Most pieces are names and short values: those
  // are moved inline, in two loads that may overlap, which never read or
  // write outside the piece; longer ones go to memcpy.
  static char* copied(char* at, std::string_view piece) {
    const char* from = piece.data();
    const std::size_t size = piece.size();
    if (size > 32) {
      std::memcpy(at, from, size);
    } else if (size >= 16) {
      moved<16>(at, from, size);
    } else if (size >= 8) {
      moved<8>(at, from, size);
    } else if (size >= 4) {
      moved<4>(at, from, size);
    } else if (size > 0) {  // an empty text may have no bytes at all
      at[0] = from[0];
      at[size / 2] = from[size / 2];
      at[size - 1] = from[size - 1];
    }
    return at + size;
  }
  // size bytes, from width to twice width, as the first and the last width
  // bytes.
  template <std::size_t width>
  static void moved(char* at, const char* from, std::size_t size) {
    char head[width];
    char tail[width];
    std::memcpy(head, from, width);
    std::memcpy(tail, from + size - width, width);
    std::memcpy(at, head, width);
    std::memcpy(at + size - width, tail, width);
  }
  // Where the next size bytes go: the block is handed over first when they
  // do not fit. It is made with the first line (its bytes left as they
  // come: every one handed over is written first), and grows only for a
  // line longer than itself.
  char* room(std::size_t size) {
    if (capacity_ - used_ < size) {
      flush();
      if (capacity_ < size) {
        capacity_ = std::max(size, kWriteBlockBytes);
        block_.reset(new char[capacity_]);
      }
    }
    return block_.get() + used_;
  }
  void countLines() {
    if (!numbered_) {
      return;
    }
    // One count over the stretch, not a search per line.
    lines_ += std::count(block_.get() + counted_, block_.get() + used_, '\n');
    counted_ = used_;
  }

  generatedText::blockTaker take_;
  std::unique_ptr<char[]> block_;
  std::size_t capacity_ = 0;                 // bytes of the block
  std::size_t used_ = 0;                     // bytes of the block in use
  std::size_t counted_ = 0;                  // the block is counted up to here
  std::vector<std::uint32_t> keywordLines_;  // where the block's listed lines start
  std::vector<std::pair<const objectTable*, std::vector<keyLineStart>>> keyLineStarts_;
  long lines_ = 0;  // line ends written or counted so far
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
  out.line(false, "object ", object.name(), ":user_defined procedure ", object.className());
  out.fixedLines(kArgumentsOpen);
  const std::vector<outputText::keyLineStart>& keys = out.keyLineStarts(object.table());
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string_view value = object.field(i);
    if (!value.empty()) {
      out.line(keys[i].keywordPossible, keys[i].text, value, ";");
    }
  }
  for (const std::string_view line : object.argumentLines()) {
    out.line(mayHoldKeyword(line), kIndent12, line);
  }
  if (const runTextList* controls = object.controls()) {
    out.fixedLines(kControlsOpen);
    for (const std::string_view control : *controls) {
      out.line(false, kIndent12, "user_defined ", control, ";");
    }
  }
  out.fixedLines(kBlockClose);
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
    out.line(false, "value ", entry->first, " : ", entry->second, ";");
  }
}

void writeObjects(outputText& out, uilObjectList& objects, originRecorder* origins = nullptr) {
  out.fixedLines("!\n!\n");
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
  for (const std::string_view line : lines) {
    out.line(mayHoldKeyword(line), line);
  }
}

// The lines of a stream, for the single steps.
generatedText::blockTaker streamTaker(std::ostream& out) {
  return [&out](const generatedBlock& block) {
    out.write(block.text.data(), static_cast<std::streamsize>(block.text.size()));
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
