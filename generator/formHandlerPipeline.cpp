// One generator run, from the source to the generated temporary file; the
// single place where the generator's errors are caught and reported.
#include "generator/formHandlerPipeline.h"

#include <unistd.h>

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
  std::string_view text(data, size);
  while (!text.empty()) {
    std::size_t length = std::min(text.size(), kPieceChars);
    std::size_t lineEnd = text.substr(0, length).find('\n');
    if (lineEnd != std::string_view::npos) {
      length = lineEnd + 1;
    }
    if (pieceHoldsHandler(text.substr(0, length))) {
      return true;
    }
    text.remove_prefix(length);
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
  return 0;
}
