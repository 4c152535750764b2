// A generator run as the tests and the fuzzer make it: the source opened by
// its path and handed over whole, and the generated file made by the run
// itself (createUniqueFile) in the first folder that takes one, closed after the
// write, and removed when the run fails.
#ifndef FENDRO_GENERATOR_GENERATORRUNFORTESTS_H_
#define FENDRO_GENERATOR_GENERATORRUNFORTESTS_H_

#include <unistd.h>

#include <cstdio>
#include <stdexcept>
#include <string>

#include "files/descriptorGuard.h"
#include "files/includePath.h"
#include "files/uniqueFile.h"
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
/// in directories. temporaryName is the generated file when one is left
/// (empty otherwise); a uilMissingSource passes on.
inline int runGeneratorForTests(const std::string& sourcePath,
                                const includeDirectories& directories, std::string& temporaryName,
                                bool& generated) {
  temporaryName.clear();
  descriptorGuard generatedFile;
  generatorRunHooks hooks;
  hooks.reading.directories = directories;
  hooks.makeGeneratedFile = [&](std::string& name) {
    for (const std::string& folder : generatedFileFolders()) {
      generatedFile.descriptor() = createUniqueFile(folder, kGeneratedFilePrefix, name);
      if (generatedFile.descriptor() >= 0) {
        temporaryName = name;
        return generatedFile.descriptor();
      }
    }
    return -1;
  };
  sourceForTests source(sourcePath);
  int status = runFormHandlerGenerator(source.source, hooks, generated);
  if (status != 0 && !temporaryName.empty()) {
    std::remove(temporaryName.c_str());
    temporaryName.clear();
  }
  return status;
}

#endif  // FENDRO_GENERATOR_GENERATORRUNFORTESTS_H_
