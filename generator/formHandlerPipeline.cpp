// One generator run, from the source to the generated temporary file; the
// single place where the generator's errors are caught and reported.
#include "generator/formHandlerPipeline.h"

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "generator/errors/errorBanner.h"
#include "generator/errors/uilException.h"
#include "generator/morvexParser.h"

namespace {

// The merge reads its sources in pieces of this many characters at most;
// the test sees the same pieces, so a word split between two pieces of an
// over-long line does not count, there as here.
constexpr std::size_t kPieceChars = 139;
constexpr std::string_view kHandlerClass = "QarnFormHandler";
constexpr const char* kTemporaryPrefix = "fendrotmp";

bool pieceHoldsHandler(std::string_view piece) {
  return piece.find(kHandlerClass) != piece.npos;
}

// Makes and closes an empty file of a unique name in the directory; the
// name, or empty when the directory cannot take one.
std::string makeTemporaryIn(const std::string& directory) {
  std::string pattern = directory + "/" + kTemporaryPrefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int descriptor = ::mkstemp(name.data());
  if (descriptor < 0) {
    return std::string();
  }
  ::close(descriptor);
  return std::string(name.data());
}

// The generator's output file, created empty (mode 0600) just before it is
// written. Throws uilFileError "Can't open" when no directory takes one.
std::string makeTemporaryFile() {
  std::string name = makeTemporaryIn(".");
  if (!name.empty()) {
    return name;
  }
  const char* fallback = std::getenv("TMPDIR");
  std::string directory = fallback != nullptr && *fallback != '\0' ? fallback : "/tmp";
  name = makeTemporaryIn(directory);
  if (name.empty()) {
    std::string pattern = directory + "/" + kTemporaryPrefix + "XXXXXX";
    throw uilFileError(pattern, "Can't open", pattern);
  }
  return name;
}

// The tree of a large source is released all at once, just before the merge
// copies the generated file, which needs memory of its own. The C library
// keeps freed memory for later requests of the process; handing it back to
// the system now keeps the peak of the run at the larger of the two, not at
// their sum.
void giveBackFreedMemory() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

}  // namespace

bool isFormHandlerSource(FILE* file) {
  std::string piece;
  int c;
  while ((c = std::getc(file)) != EOF) {
    piece.push_back(static_cast<char>(c));
    if (c == '\n' || piece.size() == kPieceChars) {
      if (pieceHoldsHandler(piece)) {
        return true;
      }
      piece.clear();
    }
  }
  return pieceHoldsHandler(piece);
}

bool isFormHandlerText(const char* data, size_t size) {
  // The whole text is searched at once; a hit counts when it lies inside one
  // piece, that is when no piece boundary of its line falls inside it. A
  // line's pieces start every kPieceChars characters from the line's start.
  const char* const end = data + size;
  const char* lineStart = data;  // of the last hit; hits only move forward
  for (const char* at = data; at < end;) {
    const void* hit = memmem(at, static_cast<std::size_t>(end - at), kHandlerClass.data(),
                             kHandlerClass.size());
    if (hit == nullptr) {
      return false;
    }
    const char* word = static_cast<const char*>(hit);
    const void* lineEnd = memrchr(lineStart, '\n', static_cast<std::size_t>(word - lineStart));
    if (lineEnd != nullptr) {
      lineStart = static_cast<const char*>(lineEnd) + 1;
    }
    std::size_t first = static_cast<std::size_t>(word - lineStart);
    std::size_t last = first + kHandlerClass.size() - 1;
    if (first / kPieceChars == last / kPieceChars) {
      return true;
    }
    at = word + 1;
  }
  return false;
}

int runFormHandlerGenerator(const std::string& sourcePath, std::string& temporaryName,
                            bool& generated) {
  generated = false;
  temporaryName.clear();
  morvexParser parser(sourcePath);
  try {
    parser.readSourceTree();
    if (parser.hasHandlers()) {
      parser.resolveObjects();
      parser.resolveHandlers();
      parser.shortenLongNames();
      parser.sortIncludeLines();
      temporaryName = makeTemporaryFile();
      if (!parser.write(temporaryName)) {
        throw uilFileError(temporaryName, "Can't write", temporaryName);
      }
      generated = true;
    }
  } catch (const uilException& error) {
    printGeneratorErrorBanner(error);
    parser.releaseTree();
    if (!temporaryName.empty()) {
      std::remove(temporaryName.c_str());
      temporaryName.clear();
    }
    return -1;
  }
  parser.releaseTree();
  giveBackFreedMemory();
  return 0;
}
