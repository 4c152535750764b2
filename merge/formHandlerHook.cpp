// Where the merge hands form-handler sources to the generator: a source that
// mentions QarnFormHandler is replaced, in the output, by the UIL that the
// generator writes, handed over as it is written.
#include "merge/formHandlerHook.h"

#include <cstdio>
#include <exception>
#include <new>

#include "files/absolutePath.h"
#include "generator/errors/missingSource.h"
#include "generator/formHandlerPipeline.h"
#include "merge/mergeFailure.h"

bool generateFormHandlerSource(const std::string& name, const openedSource& source,
                               const includeDirectories& directories, sourceRecord& sources,
                               const generatedText::blockTaker& copy,
                               std::vector<generatedOrigin>* origins, mergeObserver* observer,
                               int depth) {
  printf("accessing morvex... input=%s\n", name.c_str());
  generatorRunHooks hooks;
  hooks.takeGenerated = copy;
  hooks.reading.directories = directories;
  hooks.reading.observer = [&sources, observer, depth](const sourceVisit& visit) {
    sources.opened(sourceRole::handler, visit.path, visit.path, visit.info);
    // The source itself was told as the file entered.
    if (observer != nullptr && visit.depth > 0) {
      observer->handlerFileRead(
          {visit.reference, visit.path, visit.info, depth + static_cast<int>(visit.depth), {}},
          visit.handler);
    }
  };
  hooks.origins = origins;
  bool written = false;
  int status = 0;
  try {
    status = runFormHandlerGenerator(source, hooks, written);
  } catch (const uilMissingSource& missing) {
    // The handler statement that names the file is the place of the failure.
    failurePlace place;
    if (const uilErrorLocation* location = missing.getLocation()) {
      place.at = {location->path, location->line};
    }
    failMergeAt(missing.getLocation() != nullptr ? &place : nullptr,
                "\nERROR : file %s not found\n\n", missing.name().c_str());
  } catch (const std::bad_alloc&) {
    failMerge("\nERROR : Unable to Allocate Memory in UIL Preprocessing of %s\n", name.c_str());
  } catch (const std::exception& e) {
    failMerge("\nERROR : Unable to Do UIL Preprocessing (%s)\n", e.what());
  }
  if (status == -1) {
    failMerge("\nERROR : Unable to Do UIL Preprocessing\n");
  }
  return written;
}
