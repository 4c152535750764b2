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
#include "generator/writer/uilSerializer.h"

/// True when a piece of the text (pieces of at most 139 characters, each
/// ending after a line end) holds "QarnFormHandler". The text starts where
/// a piece starts.
bool isFormHandlerText(const char* data, size_t size);

/// What the caller lends a generator run.
struct generatorRunHooks {
  /// Takes the generated UIL as the run writes it, a block at a time, each
  /// ending with a line end (see generatedText); a block refused ends the
  /// writing.
  generatedText::blockTaker takeGenerated;
  /// Where handler files are searched after their own names, and who is
  /// told of the source and of every handler file as it is read.
  treeReading reading;
  /// When set, receives where the generated lines came from, in ascending
  /// order of their first line; each block's are there before it is taken.
  std::vector<generatedOrigin>* origins = nullptr;
};

/// Runs the generator on the source the caller opened and tested. Returns 0
/// when the run ended normally (whether or not it wrote), -1 after a
/// uilException (its banner already printed to stdout, tree released,
/// nothing handed over). generated is set true only when the generated UIL
/// was taken whole by hooks.takeGenerated. The tree is released, and the
/// run's arena gone, before the include lines that end the text are handed
/// over, so that whatever the taker does with them (the merge includes
/// their files) does not meet the tree.
int runFormHandlerGenerator(const openedSource& source, const generatorRunHooks& hooks,
                            bool& generated);

#endif  // FENDRO_GENERATOR_FORMHANDLERPIPELINE_H_
