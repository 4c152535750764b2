// The generator as the merge sees it: the test that picks out form-handler
// sources, and one run of the generator on such a source.
#ifndef FENDRO_GENERATOR_FORMHANDLERPIPELINE_H_
#define FENDRO_GENERATOR_FORMHANDLERPIPELINE_H_

#include <cstddef>
#include <cstdio>
#include <string>

/// True when a piece of the file (pieces of at most 139 characters, each read
/// stopping after a line end) holds "QarnFormHandler". Reads the file from
/// where it stands.
bool isFormHandlerSource(FILE* file);

/// The same test over text already in memory, with the same piece boundaries
/// (the merge reads each file once).
bool isFormHandlerText(const char* data, size_t size);

/// Runs the generator on the source found at sourcePath. Returns 0 when the
/// run ended normally (whether or not it wrote), -1 after a uilException (its
/// banner already printed to stdout, tree released). generated is set true
/// only when the generated UIL was written. temporaryName receives the name
/// of the temporary file the run created: the file is created only when the
/// run is about to write, with mkstemp (exclusive create, mode 0600) as
/// "./fendrotmpXXXXXX", or under $TMPDIR (else /tmp) when the current
/// directory is not writable. A run that fails after creating it removes it
/// and leaves temporaryName empty, so the name is empty whenever no file is
/// left. If memory runs out (std::bad_alloc) the exception passes on with
/// temporaryName already set, so the caller can remove the file.
int runFormHandlerGenerator(const std::string& sourcePath, std::string& temporaryName,
                            bool& generated);

#endif  // FENDRO_GENERATOR_FORMHANDLERPIPELINE_H_
