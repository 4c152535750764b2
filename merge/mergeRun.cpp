// One run of the merge: the state every level of the include expansion
// shares, and the expansion itself.
#include "merge/mergeRun.h"

#include <cstdio>
#include <cstring>
#include <optional>

#include "merge/formHandlerHook.h"
#include "merge/includePath.h"
#include "merge/lineRules.h"
#include "merge/mergeFailure.h"

void includedNames::add(const std::string& name) {
  if (names_.size() < kCapacity) {
    names_.push_back(name);
    lookup_.insert(name);
  }
}

namespace {

// Reads the whole file into buffer; false on a read error.
bool readWhole(FILE* file, std::vector<char>& buffer, std::size_t& size) {
  size = 0;
  if (buffer.size() < 65536) {
    buffer.resize(65536);
  }
  for (;;) {
    if (size == buffer.size()) {
      buffer.resize(buffer.size() * 2);
    }
    std::size_t got = fread(buffer.data() + size, 1, buffer.size() - size, file);
    size += got;
    if (got == 0) {
      return ferror(file) == 0;
    }
  }
}

// Opens and reads one file, failing the run as the merge does.
std::size_t loadFile(const std::string& name, std::vector<char>& buffer, std::string& path) {
  FILE* file = openIncludeFile(name, "r", path);
  if (file == nullptr) {
    failMerge("\nERROR : file %s not found\n\n", name.c_str());
  }
  std::size_t size = 0;
  bool complete = readWhole(file, buffer, size);
  fclose(file);
  if (!complete) {
    failMerge("\nERROR : Unable to read file %s\n\n", name.c_str());
  }
  return size;
}

}  // namespace

void mergeRun::mergeFile(const std::string& name) {
  if (depth_ >= kMaxNesting) {
    failMerge("\nERROR : include nesting deeper than %d levels at file %s\n\n", kMaxNesting,
              name.c_str());
  }
  if (buffers_.size() <= static_cast<std::size_t>(depth_)) {
    buffers_.resize(depth_ + 1);
  }
  // The buffer of this level stays put while deeper levels add theirs.
  std::vector<char> buffer = std::move(buffers_[depth_]);
  ++depth_;

  std::string path;
  std::size_t size = loadFile(name, buffer, path);
  // A form-handler source is replaced by the UIL its generator writes.
  generatedSource generated = formHandlerHook(name, path, buffer.data(), size);
  if (generated.replaced) {
    size = loadFile(generated.temporaryName, buffer, path);
  }

  printf("\nprocessing file : %s\n", name.c_str());
  copyPieces(std::string_view(buffer.data(), size));

  if (generated.replaced) {
    removeGeneratedSource(generated);
  }
  if (style_ == includeStyle::uil) {
    output_.write("!UIL_F_END\n");
  }

  --depth_;
  buffers_[depth_] = std::move(buffer);
}

void mergeRun::copyPieces(std::string_view text) {
  while (!text.empty()) {
    std::size_t length = nextPieceLength(text.data(), text.size());
    handlePiece(text.substr(0, length));
    text.remove_prefix(length);
  }
}

void mergeRun::handlePiece(std::string_view piece) {
  if (style_ == includeStyle::uil) {
    if (handleUilInclude(piece)) {
      return;
    }
    std::size_t at = emptyLiteralPosition(piece);
    if (at != std::string_view::npos) {
      // An empty string literal becomes a string of one space; only the
      // first one of the piece is widened.
      char widened[kMaxPieceChars + 1];
      std::memcpy(widened, piece.data(), at);
      widened[at] = ' ';
      std::memcpy(widened + at + 1, piece.data() + at, piece.size() - at);
      copyPiece(std::string_view(widened, piece.size() + 1));
      return;
    }
  } else if (std::optional<std::string> name = kbvIncludeName(piece)) {
    mergeFile(*name);
    return;
  }
  copyPiece(piece);
}

void mergeRun::copyPiece(std::string_view piece) {
  if (isCaseInsensitiveLine(piece)) {
    if (namesLineWritten_) {
      return;
    }
    namesLineWritten_ = true;
  }
  if (isModuleEndLine(piece)) {
    return;
  }
  if (isModuleHeaderLine(piece)) {
    if (moduleLineWritten_) {
      return;
    }
    moduleLineWritten_ = true;
  }
  output_.write(piece);
}

bool mergeRun::handleUilInclude(std::string_view piece) {
  std::optional<std::string> name = uilIncludeName(piece);
  if (!name) {
    return false;
  }
  // A name merged before, the top-level name included, leaves no trace.
  if (names_.contains(*name)) {
    return true;
  }
  names_.add(*name);
  output_.write("!UIL_F_BEG '");
  output_.write(*name);
  output_.write("'\n");
  mergeFile(*name);
  return true;
}
