// A generator run as the tests and the fuzzer make it: the source opened by
// its path and handed over whole, and the generated text gathered whole.
#ifndef FENDRO_GENERATOR_GENERATORRUNFORTESTS_H_
#define FENDRO_GENERATOR_GENERATORRUNFORTESTS_H_

#include <unistd.h>

#include <cstddef>
#include <stdexcept>
#include <string>

#include "files/includePath.h"
#include "generator/formHandlerPipeline.h"
#include "generator/text/sourceBytes.h"

/// A source read whole by its path, as the merge hands it over.
struct sourceForTests {
  explicit sourceForTests(const std::string& path) {
    source.path = path;
    openedFile file = openFileForReading(path);
    if (file.descriptor < 0 || !readAllBytes(file.descriptor, bytes)) {
      throw std::runtime_error("cannot read " + path);
    }
    ::close(file.descriptor);
    source.info = file.info;
    source.bytes = bytes;
    source.whole = true;
  }
  sourceForTests(const sourceForTests&) = delete;
  sourceForTests& operator=(const sourceForTests&) = delete;

  std::string bytes;
  openedSource source;
};

/// Runs the generator on the file at sourcePath, with handler files searched
/// in directories. text receives the generated UIL as the run hands it
/// over (empty when none was); a uilMissingSource passes on.
inline int runGeneratorForTests(const std::string& sourcePath,
                                const includeDirectories& directories, std::string& text,
                                bool& generated) {
  text.clear();
  generatorRunHooks hooks;
  hooks.reading.directories = directories;
  hooks.takeGenerated = [&text](const generatedBlock& block) {
    text.append(block.text);
    return true;
  };
  sourceForTests source(sourcePath);
  return runFormHandlerGenerator(source.source, hooks, generated);
}

#endif  // FENDRO_GENERATOR_GENERATORRUNFORTESTS_H_
