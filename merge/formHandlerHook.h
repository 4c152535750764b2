// Where the merge hands form-handler sources to the generator: a source that
// mentions QarnFormHandler is replaced, in the output, by generated UIL.
#ifndef FENDRO_MERGE_FORMHANDLERHOOK_H_
#define FENDRO_MERGE_FORMHANDLERHOOK_H_

#include <string>
#include <vector>

#include "files/scratchFile.h"
#include "generator/formHandlerPipeline.h"
#include "merge/mergeObserver.h"
#include "merge/sourceRecord.h"

/// Runs the generator on the form-handler source the merge opened and tested
/// (name as written in the include statement); handler files are searched
/// in directories after their own names. Returns true when the generator wrote
/// UIL to copy in the source's place: then generated holds that file, open,
/// and removes it when it goes. Every file the generator reads is told to
/// sources. Fails the run when the generator fails.
/// With origins, the origins of the generated lines are put there, their
/// paths absolute. With an observer, every handler file the generator
/// reads is told to it, below the source's depth.
bool generateFormHandlerSource(const std::string& name, const openedSource& source,
                               const includeDirectories& directories, sourceRecord& sources,
                               scratchFile& generated, std::vector<generatedOrigin>* origins,
                               mergeObserver* observer = nullptr, int depth = 0);

/// Removes the generated file after its copy; fails the run when it cannot.
void removeGeneratedSource(scratchFile& generated);

#endif  // FENDRO_MERGE_FORMHANDLERHOOK_H_
