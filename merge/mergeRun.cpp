// One run of the merge: the state every level of the include expansion
// shares, and the expansion itself.
#include "merge/mergeRun.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// Reads the whole file into buffer; false on a read error. The size at
// opening sets the first read, so that a file is read in one system call
// and one more that finds its end.
bool readWhole(int fd, long long sizeAtOpening, std::vector<char>& buffer, std::size_t& size) {
  size = 0;
  std::size_t wanted = static_cast<std::size_t>(sizeAtOpening) + 1;
  if (buffer.size() < wanted) {
    buffer.resize(wanted < 65536 ? 65536 : wanted);
  }
  for (;;) {
    if (size == buffer.size()) {
      buffer.resize(buffer.size() * 2);
    }
    ssize_t got = read(fd, buffer.data() + size, buffer.size() - size);
    if (got < 0) {
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    if (got == 0) {
      return true;
    }
    size += static_cast<std::size_t>(got);
  }
}

// Reads an opened file whole and closes it, failing the run as the merge
// does when the bytes cannot all be read.
std::size_t readOpened(const std::string& name, openedFile file, std::vector<char>& buffer) {
  std::size_t size = 0;
  bool complete = readWhole(file.descriptor, file.size, buffer, size);
  close(file.descriptor);
  if (!complete) {
    failMerge("\nERROR : Unable to read file %s\n\n", name.c_str());
  }
  return size;
}

// Opens a file by the include rules and reads it whole.
std::size_t loadFile(const std::string& name, std::vector<char>& buffer, std::string& path) {
  openedFile file = openIncludeDescriptor(name, path);
  if (file.descriptor < 0) {
    failMerge("\nERROR : file %s not found\n\n", name.c_str());
  }
  return readOpened(name, file, buffer);
}

// Opens a file by its exact path and reads it whole.
std::size_t loadExactFile(const std::string& name, std::vector<char>& buffer) {
  openedFile file;
  file.descriptor = open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (file.descriptor < 0) {
    failMerge("\nERROR : file %s not found\n\n", name.c_str());
  }
  struct stat info;
  file.size = fstat(file.descriptor, &info) == 0 ? static_cast<long long>(info.st_size) : 0;
  return readOpened(name, file, buffer);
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
  // A form-handler source is replaced by the UIL its generator writes. The
  // generated file is read under its exact name: it is ours, and no search
  // rule may turn it into another path.
  generatedSource generated = formHandlerHook(name, path, buffer.data(), size);
  generatedSourceGuard removeGenerated(generated);
  if (generated.replaced) {
    size = loadExactFile(generated.temporaryName, buffer);
  }

  printf("\nprocessing file : %s\n", name.c_str());
  copyPieces(std::string_view(buffer.data(), size));
  removeGenerated.removeNow();
  if (style_ == includeStyle::uil) {
    output_.write("!UIL_F_END\n");
  }

  --depth_;
  buffers_[depth_] = std::move(buffer);
}

namespace {

// Every keyword rule needs a first word that begins with I, N, E or M, and
// none fires on a comment; most pieces of a UIL file have neither, and are
// only copied (after the empty-literal rule). This test keeps them off the
// word rules.
bool mayHoldKeyword(std::string_view piece) {
  if (piece.empty() || piece[0] == '!') {
    return false;
  }
  std::size_t i = 0;
  while (i < piece.size() && piece[i] == ' ') {
    ++i;
  }
  if (i == piece.size()) {
    return false;
  }
  char c = static_cast<char>(piece[i] | 0x20);
  return c == 'i' || c == 'n' || c == 'e' || c == 'm';
}

// Finds double quotes standing together inside a piece. The next quote of
// the file is kept from one piece to the next, so that a file is searched
// for quotes once rather than piece by piece.
class quotePairFinder {
 public:
  quotePairFinder(const char* begin, const char* end) : next_(begin), end_(end) { advance(begin); }

  bool pairIn(const char* begin, const char* end) {
    if (next_ < begin) {
      advance(begin);
    }
    while (next_ < end) {
      if (next_ + 1 < end && next_[1] == '"') {
        return true;
      }
      advance(next_ + 1);
    }
    return false;
  }

 private:
  void advance(const char* from) {
    const void* q = std::memchr(from, '"', static_cast<std::size_t>(end_ - from));
    next_ = q ? static_cast<const char*>(q) : end_;
  }

  const char* next_;
  const char* end_;
};

}  // namespace

void mergeRun::copyPieces(std::string_view text) {
  const char* const end = text.data() + text.size();
  quotePairFinder quotes(text.data(), end);
  // Pieces that no rule changes are written together, in one block.
  const char* unchanged = text.data();
  for (const char* p = text.data(); p < end;) {
    std::size_t length = nextPieceLength(p, static_cast<std::size_t>(end - p));
    const bool keywordPossible = mayHoldKeyword(std::string_view(p, length));
    const bool plain =
        !keywordPossible && (style_ != includeStyle::uil || !quotes.pairIn(p, p + length));
    if (!plain) {
      output_.write(std::string_view(unchanged, static_cast<std::size_t>(p - unchanged)));
      handlePiece(std::string_view(p, length), keywordPossible);
      unchanged = p + length;
    }
    p += length;
  }
  output_.write(std::string_view(unchanged, static_cast<std::size_t>(end - unchanged)));
}

void mergeRun::handlePiece(std::string_view piece, bool keywordPossible) {
  if (style_ == includeStyle::uil) {
    if (keywordPossible && handleUilInclude(piece)) {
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
      piece = std::string_view(widened, piece.size() + 1);
      if (mayHoldKeyword(piece)) {
        copyPiece(piece);
      } else {
        output_.write(piece);
      }
      return;
    }
  } else if (keywordPossible) {
    if (std::optional<std::string> name = kbvIncludeName(piece)) {
      mergeFile(*name);
      return;
    }
  }
  if (keywordPossible) {
    copyPiece(piece);
  } else {
    output_.write(piece);
  }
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
