// One generator run, from the source to the generated temporary file; the
// single place where the generator's errors are caught and reported.
#include "generator/formHandlerPipeline.h"

#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "files/descriptorGuard.h"
#include "files/pieceLength.h"
#include "files/uniqueFile.h"
#include "generator/errors/errorBanner.h"
#include "generator/errors/uilException.h"
#include "generator/morvexParser.h"
#include "generator/objects/objectClassNames.h"

namespace {

// Makes an empty file of a unique name in the first folder that takes one,
// open for reading and writing; -1 when none does.
int makeOwnGeneratedFile(std::string& name) {
  for (const std::string& directory : generatedFileFolders()) {
    int descriptor = createUniqueFile(directory, kGeneratedFilePrefix, name);
    if (descriptor >= 0) {
      return descriptor;
    }
  }
  return -1;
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

std::vector<std::string> generatedFileFolders() {
  const char* fallback = std::getenv("TMPDIR");
  return {".", fallback != nullptr && *fallback != '\0' ? fallback : "/tmp"};
}

int runFormHandlerGenerator(const std::string& sourcePath, const generatorRunHooks& hooks,
                            std::string& generatedName, int& descriptor, bool& generated) {
  generated = false;
  generatedName.clear();
  descriptor = -1;
  morvexParser parser(sourcePath);
  parser.setSourceObserver(hooks.sourceOpened);
  parser.setValueOriginsWanted(hooks.origins != nullptr);
  try {
    parser.readSourceTree();
    if (parser.hasHandlers()) {
      parser.resolveObjects();
      parser.resolveHandlers();
      parser.shortenLongNames();
      parser.sortIncludeLines();
      descriptor = hooks.makeGeneratedFile(generatedName);
      if (descriptor < 0) {
        std::string pattern = generatedFileFolders().back() + "/" + kGeneratedFilePrefix + "XXXXXX";
        throw uilFileError(pattern, "Can't open", pattern);
      }
      if (!parser.writeTo(descriptor, hooks.origins)) {
        throw uilFileError(generatedName, "Can't write", generatedName);
      }
      generated = true;
    }
  } catch (const uilException& error) {
    printGeneratorErrorBanner(error);
    printGeneratorErrorLine(error);
    parser.releaseTree();
    return -1;
  }
  parser.releaseTree();
  giveBackFreedMemory();
  return 0;
}

int runFormHandlerGenerator(const std::string& sourcePath, std::string& temporaryName,
                            bool& generated) {
  generatorRunHooks hooks;
  hooks.makeGeneratedFile = makeOwnGeneratedFile;
  // The run sets the descriptor as soon as the file is made, so it is closed
  // on every way out, memory running out included.
  descriptorGuard generatedFile;
  int status = runFormHandlerGenerator(sourcePath, hooks, temporaryName, generatedFile.descriptor(),
                                       generated);
  if (status != 0 && !temporaryName.empty()) {
    std::remove(temporaryName.c_str());
    temporaryName.clear();
  }
  return status;
}
