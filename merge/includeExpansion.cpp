// One run of the merge: the state every level of the include expansion
// shares, and the expansion itself.
#include "merge/includeExpansion.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>

#include "files/absolutePath.h"
#include "files/descriptorGuard.h"
#include "files/includePath.h"
#include "files/pieceKeyword.h"
#include "generator/formHandlerPipeline.h"
#include "merge/formHandlerHook.h"
#include "merge/lineRules.h"
#include "merge/mergeFailure.h"

namespace {

// Fails the run the way the merge does for a file that could not be read
// to its end, or that is endless.
void check(const std::string& name, pieceChunks::status status) {
  if (status == pieceChunks::status::tooLarge) {
    failMerge("\nERROR : file %s is not a regular file and holds more than %zu MB\n\n",
              name.c_str(), pieceChunks::kMaxUnseekableBytes >> 20);
  }
  if (status != pieceChunks::status::ok) {
    failMerge("\nERROR : Unable to read file %s\n\n", name.c_str());
  }
}

// True when a piece of the file holds the form-handler class name. A file
// read in several chunks is looked at chunk by chunk: chunks start where
// pieces start, so no piece is split between two.
bool mentionsFormHandler(const std::string& name, pieceChunks& chunks) {
  for (bool more = true; more;) {
    std::string_view chunk = chunks.chunk();
    if (isFormHandlerText(chunk.data(), chunk.size())) {
      return true;
    }
    check(name, chunks.next(more));
  }
  return false;
}

}  // namespace

void includeExpansion::mergeFile(const std::string& name) {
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
  try {
    mergeOpenedFile(name, buffer);
  } catch (const std::bad_alloc&) {
    // The innermost level names the file; the levels above let the failure
    // pass, since it is no longer a bad_alloc.
    failMerge("\nERROR : Unable to Allocate Memory while merging file %s\n\n", name.c_str());
  }
  --depth_;
  buffers_[depth_] = std::move(buffer);
}

void includeExpansion::mergeOpenedFile(const std::string& name, std::vector<char>& buffer) {
  std::string path;
  openedFile file = openIncludeFile(name, directories_, path);
  if (file.descriptor < 0) {
    failurePlace place;
    const failurePlace* at = includePlace(place) ? &place : nullptr;
    if (file.missing()) {
      failMergeAt(at, "\nERROR : file %s not found\n\n", name.c_str());
    }
    failMergeAt(at, "\nERROR : file %s cannot be opened: %s\n\n", name.c_str(),
                strerror(file.error));
  }
  descriptorGuard closeSource(file.descriptor);
  sources_.opened(depth_ == 1 ? sourceRole::input : sourceRole::include, name, path, file.info);

  sourceCursor cursor;
  sourceCursor* const including = cursor_;
  if (lineMap_ != nullptr) {
    cursor.path = lineMap_->pathNumber(path);
    cursor.includedFromPath = including ? includingPath_ : cursor.path;
    cursor.includedFromLine = including ? includingLine_ : 1;
    cursor.parent = including;
  }

  const bool regular = S_ISREG(file.info.st_mode);
  pieceChunks source(file.descriptor, regular, buffer);
  check(name, source.start());
  if (source.whole()) {
    // Read whole: the includes below this level do not hold it open.
    closeSource.closeNow();
  }
  // A form-handler source is replaced by the UIL its generator writes,
  // copied a block at a time as the generator hands it over.
  std::vector<generatedOrigin> origins;
  bool replaced = false;
  const bool formHandler = source.whole()
                               ? isFormHandlerText(source.chunk().data(), source.chunk().size())
                               : mentionsFormHandler(name, source);
  if (observer_ != nullptr) {
    observer_->fileEntered({name, path, file.info, depth_ - 1, statement_}, formHandler);
    statement_ = {};
  }
  bool copying = false;
  auto startCopy = [&](bool generated) {
    if (generated && lineMap_ != nullptr) {
      cursor.origins = &origins;
    }
    printf("\nprocessing file : %s\n", name.c_str());
    cursor_ = &cursor;
    copying = true;
  };
  if (formHandler) {
    // The generator reads the very file tested here: its bytes, or the
    // descriptor still open on a file too large to hold whole.
    openedSource opened;
    opened.path = path;
    opened.info = file.info;
    opened.whole = source.whole();
    if (opened.whole) {
      opened.bytes = source.chunk();
    } else {
      opened.descriptor = file.descriptor;
    }
    // A failure of the copy (an include that cannot be merged, memory, the
    // output) refuses the block; it goes on as the copy's own once the
    // generator has let go of its tree.
    std::exception_ptr copyFailure;
    auto copyGenerated = [&](const generatedBlock& block) {
      try {
        if (!copying) {
          startCopy(true);
        }
        copyGeneratedBlock(block);
        return true;
      } catch (...) {
        copyFailure = std::current_exception();
        return false;
      }
    };
    replaced =
        generateFormHandlerSource(name, opened, directories_, sources_, copyGenerated,
                                  lineMap_ != nullptr ? &origins : nullptr, observer_, depth_ - 1);
    if (copyFailure) {
      std::rethrow_exception(copyFailure);
    }
  }
  if (!copying) {
    startCopy(replaced);
  }
  if (!replaced) {
    copyChunks(name, source, !source.whole());
  }
  // The end marker stands for the statement that included the file; the
  // closing line for the top-level file's own last module end (the one
  // it replaces), or its last line when it has none.
  if (including == nullptr) {
    cursor.includedFromLine = cursor.origins != nullptr  ? 1
                              : cursor.moduleEndLine > 0 ? cursor.moduleEndLine
                                                         : cursor.lastLine();
    topCursor_ = cursor;
    topName_ = name;
  }
  cursor_ = including;
  if (style_ == includeStyle::uil) {
    emitFor("!UIL_F_END\n", cursor.includedFromPath, cursor.includedFromLine);
  }
}

void includeExpansion::writeClosingLine() {
  try {
    emitFor("end module;\n", topCursor_.includedFromPath, topCursor_.includedFromLine);
  } catch (const std::bad_alloc&) {
    // The closing line ends the top-level file's merge.
    failMerge("\nERROR : Unable to Allocate Memory while merging file %s\n\n", topName_.c_str());
  }
}

long includeExpansion::sourceCursor::lineOf(const char* at) {
  if (at > countedTo) {
    line += std::count(countedTo, at, '\n');
    endsInLineEnd = at[-1] == '\n';
    countedTo = at;
  }
  return line;
}

void includeExpansion::emit(std::string_view bytes, const char* at) {
  output_.write(bytes);
  if (lineMap_ != nullptr && !bytes.empty()) {
    long line = cursor_->lineOf(at);
    if (cursor_->origins != nullptr) {
      lineMap_->fromGenerated(*cursor_->origins, line, bytes);
    } else {
      lineMap_->fromSource(cursor_->path, line, bytes);
    }
  }
}

void includeExpansion::emitFor(std::string_view bytes, int path, long line) {
  output_.write(bytes);
  if (lineMap_ != nullptr) {
    lineMap_->forLine(path, line, bytes);
  }
}

void includeExpansion::copyChunks(const std::string& name, pieceChunks& chunks, bool rewind) {
  if (rewind) {
    check(name, chunks.rewind());
  }
  for (bool more = true; more;) {
    copyChunk(chunks.chunk());
    check(name, chunks.next(more));
  }
}

void includeExpansion::copyChunk(std::string_view chunk) {
  if (lineMap_ != nullptr) {
    cursor_->countedTo = chunk.data();
  }
  copyPieces(chunk);
  if (lineMap_ != nullptr) {
    cursor_->lineOf(chunk.data() + chunk.size());
  }
}

namespace {

std::string_view withoutLineEnd(std::string_view piece) {
  return piece.empty() || piece.back() != '\n' ? piece : piece.substr(0, piece.size() - 1);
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

// The first of two double quotes standing together in [from, end), or end.
const char* nextQuotePair(const char* from, const char* end) {
  while (from < end) {
    const void* q = std::memchr(from, '"', static_cast<std::size_t>(end - from));
    if (q == nullptr) {
      return end;
    }
    const char* quote = static_cast<const char*>(q);
    if (quote + 1 < end && quote[1] == '"') {
      return quote;
    }
    from = quote + 1;
  }
  return end;
}

}  // namespace

void includeExpansion::copyPieces(std::string_view text) {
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
      emit(std::string_view(unchanged, static_cast<std::size_t>(p - unchanged)), unchanged);
      handlePiece(std::string_view(p, length), keywordPossible);
      unchanged = p + length;
    }
    p += length;
  }
  emit(std::string_view(unchanged, static_cast<std::size_t>(end - unchanged)), unchanged);
}

void includeExpansion::copyGeneratedBlock(const generatedBlock& block) {
  const std::string_view text = block.text;
  if (lineMap_ != nullptr) {
    cursor_->countedTo = text.data();
  }
  // Only the lines the generator lists, and those holding two double quotes
  // together, can meet a rule; the stretches between them are copied
  // whole, as the pieces no rule changes are.
  const char* const begin = text.data();
  const char* const end = begin + text.size();
  const bool quotesMatter = style_ == includeStyle::uil;
  const char* pair = quotesMatter ? nextQuotePair(begin, end) : end;
  auto listed = block.keywordLines.begin();
  const char* unchanged = begin;
  for (;;) {
    const char* nextListed = listed != block.keywordLines.end() ? begin + *listed : end;
    const char* lineStart = nextListed;
    if (pair < nextListed) {
      const void* lineEnd = memrchr(unchanged, '\n', static_cast<std::size_t>(pair - unchanged));
      lineStart = lineEnd != nullptr ? static_cast<const char*>(lineEnd) + 1 : unchanged;
    }
    if (lineStart == end) {
      break;
    }
    const char* lineEnd = static_cast<const char*>(std::memchr(
                              lineStart, '\n', static_cast<std::size_t>(end - lineStart))) +
                          1;
    emit(std::string_view(unchanged, static_cast<std::size_t>(lineStart - unchanged)), unchanged);
    copyPieces(std::string_view(lineStart, static_cast<std::size_t>(lineEnd - lineStart)));
    unchanged = lineEnd;
    while (listed != block.keywordLines.end() && begin + *listed < lineEnd) {
      ++listed;
    }
    if (pair < lineEnd) {
      pair = quotesMatter ? nextQuotePair(lineEnd, end) : end;
    }
  }
  emit(std::string_view(unchanged, static_cast<std::size_t>(end - unchanged)), unchanged);
  if (lineMap_ != nullptr) {
    cursor_->lineOf(end);
  }
}

void includeExpansion::handlePiece(std::string_view piece, bool keywordPossible) {
  const char* const start = piece.data();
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
        copyPiece(piece, start);
      } else {
        emit(piece, start);
      }
      return;
    }
  } else if (keywordPossible) {
    if (std::optional<std::string> name = kbvIncludeName(piece)) {
      followInclude(start);
      statement_ = withoutLineEnd(piece);
      mergeFile(*name);
      return;
    }
  }
  if (keywordPossible) {
    copyPiece(piece, start);
  } else {
    emit(piece, start);
  }
}

void includeExpansion::followInclude(const char* statement) {
  if (lineMap_ == nullptr) {
    return;
  }
  includingPath_ = cursor_->path;
  includingLine_ = cursor_->lineOf(statement);
  // An include line of generated UIL stands where its origin does.
  if (cursor_->origins != nullptr) {
    if (const generatedOrigin* origin = originOf(*cursor_->origins, includingLine_)) {
      includingPath_ = lineMap_->pathNumber(origin->path);
      includingLine_ = origin->line;
    }
  }
}

bool includeExpansion::includePlace(failurePlace& place) const {
  if (lineMap_ == nullptr || cursor_ == nullptr) {
    return false;
  }
  place.at = {lineMap_->pathName(includingPath_), includingLine_};
  for (const sourceCursor* file = cursor_; file->parent != nullptr; file = file->parent) {
    place.includedFrom.push_back(
        {lineMap_->pathName(file->includedFromPath), file->includedFromLine});
  }
  return true;
}

void includeExpansion::copyPiece(std::string_view piece, const char* at) {
  if (isCaseInsensitiveLine(piece)) {
    if (namesLineWritten_) {
      return;
    }
    namesLineWritten_ = true;
  }
  if (isModuleEndLine(piece)) {
    if (lineMap_ != nullptr) {
      cursor_->moduleEndLine = cursor_->lineOf(at);
    }
    return;
  }
  if (isModuleHeaderLine(piece)) {
    if (moduleLineWritten_) {
      return;
    }
    moduleLineWritten_ = true;
  }
  emit(piece, at);
}

bool includeExpansion::handleUilInclude(std::string_view piece) {
  std::optional<std::string> name = uilIncludeName(piece);
  if (!name) {
    return false;
  }
  // A name merged before, the top-level name included, leaves no trace.
  if (names_.contains(*name)) {
    if (observer_ != nullptr) {
      observer_->nameDropped(*name, depth_, withoutLineEnd(piece));
    }
    return true;
  }
  names_.add(*name);
  followInclude(piece.data());
  emitFor("!UIL_F_BEG '", includingPath_, includingLine_);
  emitFor(*name, includingPath_, includingLine_);
  emitFor("'\n", includingPath_, includingLine_);
  statement_ = withoutLineEnd(piece);
  mergeFile(*name);
  return true;
}
