// One generator run, from the source to the generated text handed to the
// caller; the single place where the generator's errors are caught and
// reported.
#include "generator/formHandlerPipeline.h"

#include <cstring>
#include <string_view>
#include <vector>

#include "adapters/calRunArena.h"
#include "files/pieceLength.h"
#include "generator/errors/errorBanner.h"
#include "generator/errors/uilException.h"
#include "generator/morvexParser.h"
#include "generator/objects/objectClassNames.h"

namespace {

// The next occurrence of the class name in [at, end), or null. Its first
// letter is rare in UIL text, so looking for that letter with memchr and
// comparing the rest is faster than a general substring search.
const char* findClassName(const char* at, const char* end) {
  const std::size_t length = kHandlerClass.size();
  while (static_cast<std::size_t>(end - at) >= length) {
    const void* first =
        std::memchr(at, kHandlerClass[0], static_cast<std::size_t>(end - at) - length + 1);
    if (first == nullptr) {
      return nullptr;
    }
    const char* candidate = static_cast<const char*>(first);
    if (std::memcmp(candidate + 1, kHandlerClass.data() + 1, length - 1) == 0) {
      return candidate;
    }
    at = candidate + 1;
  }
  return nullptr;
}

}  // namespace

bool isFormHandlerText(const char* data, size_t size) {
  // The whole text is searched at once; a hit counts when it lies inside one
  // piece, that is when no piece boundary of its line falls inside it. A
  // line's pieces start every kMaxPieceChars characters from the line's start.
  const char* const end = data + size;
  const char* lineStart = data;  // of the last hit; hits only move forward
  for (const char* at = data; at < end;) {
    const char* word = findClassName(at, end);
    if (word == nullptr) {
      return false;
    }
    const void* lineEnd = memrchr(lineStart, '\n', static_cast<std::size_t>(word - lineStart));
    if (lineEnd != nullptr) {
      lineStart = static_cast<const char*>(lineEnd) + 1;
    }
    std::size_t first = static_cast<std::size_t>(word - lineStart);
    std::size_t last = first + kHandlerClass.size() - 1;
    if (first / kMaxPieceChars == last / kMaxPieceChars) {
      return true;
    }
    at = word + 1;
  }
  return false;
}

int runFormHandlerGenerator(const openedSource& source, const generatorRunHooks& hooks,
                            bool& generated) {
  generated = false;
  generatedText text(hooks.takeGenerated, hooks.origins, source.path);
  std::vector<std::string> includeLines;
  bool written = false;
  {
    // Gone after the parser: the tree is released before the arena ends.
    calRunArena arena;
    treeReading reading = hooks.reading;
    reading.valueOrigins = hooks.origins != nullptr;
    morvexParser parser(source, reading);
    bool failed = false;
    try {
      parser.readSourceTree();
      if (parser.hasHandlers()) {
        parser.resolveObjects();
        parser.resolveHandlers();
        parser.shortenLongNames();
        parser.sortIncludeLines();
        includeLines = parser.writeTo(text);
        written = true;
      }
    } catch (const uilException& error) {
      printGeneratorErrorBanner(error);
      printGeneratorErrorLine(error);
      failed = true;
    }
    // The tree's texts go back with the arena's chunks, not one by one.
    arena.stopReusingTexts();
    parser.releaseTree();
    if (failed) {
      return -1;
    }
  }
  if (written) {
    text.writeIncludeLines(includeLines);
    generated = text.finish();
  }
  return 0;
}
