// Where the merge hands form-handler sources to the generator: a source that
// mentions QarnFormHandler is replaced, in the output, by generated UIL.
#ifndef FENDRO_MERGE_FORMHANDLERHOOK_H_
#define FENDRO_MERGE_FORMHANDLERHOOK_H_

#include <string>
#include <vector>

#include "generator/formHandlerPipeline.h"
#include "merge/mergeObserver.h"
#include "merge/sourceRecord.h"

/// Runs the generator on the form-handler source the merge opened and tested
/// (name as written in the include statement); handler files are searched
/// in directories after their own names. Returns true when the generator
/// wrote UIL to copy in the source's place: copy has taken all of it, a
/// block at a time, as it was written. Every file the generator reads is
/// told to sources. Fails the run when the generator fails.
/// With origins, the origins of the generated lines are put there, their
/// paths absolute. With an observer, every handler file the generator
/// reads is told to it, below the source's depth.
bool generateFormHandlerSource(const std::string& name, const openedSource& source,
                               const includeDirectories& directories, sourceRecord& sources,
                               const generatedText::blockTaker& copy,
                               std::vector<generatedOrigin>* origins,
                               mergeObserver* observer = nullptr, int depth = 0);

#endif  // FENDRO_MERGE_FORMHANDLERHOOK_H_
