// The generator as the merge sees it: the test that picks out form-handler
// sources, and one run of the generator on such a source.
#ifndef FENDRO_GENERATOR_FORMHANDLERPIPELINE_H_
#define FENDRO_GENERATOR_FORMHANDLERPIPELINE_H_

#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "generator/reader/sourceReader.h"
#include "generator/writer/generatedOrigin.h"

/// True when a piece of the text (pieces of at most 139 characters, each
/// ending after a line end) holds "QarnFormHandler". The text starts where
/// a piece starts.
bool isFormHandlerText(const char* data, size_t size);

/// What the caller lends a generator run.
struct generatorRunHooks {
  /// Makes the file the generated UIL goes to, exclusively and readable by
  /// its owner only, open for reading and writing; returns its descriptor
  /// and sets name, or returns -1 when no folder takes one. The file and
  /// its descriptor stay the caller's: the run only writes through it.
  std::function<int(std::string& name)> makeGeneratedFile;
  /// Told of the source and of every handler file as it is read.
  sourceObserver sourceOpened;
  /// When set, receives where the generated lines came from, in ascending
  /// order of their first line.
  std::vector<generatedOrigin>* origins = nullptr;
};

/// Runs the generator on the source found at sourcePath. Returns 0 when the
/// run ended normally (whether or not it wrote), -1 after a uilException (its
/// banner already printed to stdout, tree released). generated is set true
/// only when the generated UIL was written, through the descriptor that
/// hooks.makeGeneratedFile returned (left at the end of the file), which
/// is then in descriptor and its name in generatedName. The file is made
/// only when the run is about to write.
int runFormHandlerGenerator(const std::string& sourcePath, const generatorRunHooks& hooks,
                            std::string& generatedName, int& descriptor, bool& generated);

/// The same run with the generated file made by the generator itself, with
/// mkstemp (exclusive create, mode 0600) as "./fendrotmpXXXXXX", or in the
/// first of generatedFileFolders() that takes one, and closed after the
/// write. A run that fails after creating it removes it and leaves
/// temporaryName empty, so the name is empty whenever no file is left. If
/// memory runs out (std::bad_alloc) the exception passes on with
/// temporaryName already set, so the caller can remove the file.
int runFormHandlerGenerator(const std::string& sourcePath, std::string& temporaryName,
                            bool& generated);

/// Where the generated file may go, in order: the current directory, then
/// $TMPDIR (or /tmp when it is unset or empty).
std::vector<std::string> generatedFileFolders();

/// The name prefix of every generated file.
inline constexpr const char* kGeneratedFilePrefix = "fendrotmp";

#endif  // FENDRO_GENERATOR_FORMHANDLERPIPELINE_H_
