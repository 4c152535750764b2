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
  /// its descriptor stay the caller's: the run only writes through it, and
  /// leaves it at the end of what it wrote.
  std::function<int(std::string& name)> makeGeneratedFile;
  /// Where handler files are searched after their own names, and who is
  /// told of the source and of every handler file as it is read.
  treeReading reading;
  /// When set, receives where the generated lines came from, in ascending
  /// order of their first line.
  std::vector<generatedOrigin>* origins = nullptr;
};

/// Runs the generator on the source the caller opened and tested. Returns 0
/// when the run ended normally (whether or not it wrote), -1 after a
/// uilException (its banner already printed to stdout, tree released).
/// generated is set true only when the generated UIL was written, through
/// the descriptor that hooks.makeGeneratedFile returned. The file is made
/// only when the run is about to write.
int runFormHandlerGenerator(const openedSource& source, const generatorRunHooks& hooks,
                            bool& generated);

/// Where the generated file may go, in order: the current directory, then
/// $TMPDIR (or /tmp when it is unset or empty).
std::vector<std::string> generatedFileFolders();

/// The name prefix of every generated file.
inline constexpr const char* kGeneratedFilePrefix = "fendrotmp";

#endif  // FENDRO_GENERATOR_FORMHANDLERPIPELINE_H_
