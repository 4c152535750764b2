// Where the merge hands form-handler sources to the generator: a source that
// mentions QarnFormHandler is replaced, in the output, by the UIL that the
// generator writes to a temporary file.
#include "merge/formHandlerHook.h"

#include <cstdio>
#include <exception>
#include <new>

#include "generator/formHandlerPipeline.h"
#include "merge/mergeFailure.h"

generatedSource formHandlerHook(const std::string& name, const std::string& path, const char* text,
                                std::size_t size) {
  generatedSource result;
  if (!isFormHandlerText(text, size)) {
    return result;
  }
  printf("accessing morvex... input=%s\n", name.c_str());
  bool generated = false;
  std::string temporaryName;
  int status = 0;
  try {
    status = runFormHandlerGenerator(path, temporaryName, generated);
  } catch (const std::bad_alloc&) {
    // Memory ran out inside the generator: no banner, but no file left
    // behind either.
    if (!temporaryName.empty()) {
      remove(temporaryName.c_str());
    }
    failMerge("\nERROR : Unable to Allocate Memory in UIL Preprocessing of %s\n", name.c_str());
  } catch (const std::exception& e) {
    if (!temporaryName.empty()) {
      remove(temporaryName.c_str());
    }
    failMerge("\nERROR : Unable to Do UIL Preprocessing (%s)\n", e.what());
  }
  if (status == -1) {
    failMerge("\nERROR : Unable to Do UIL Preprocessing\n");
  }
  if (generated) {
    result.replaced = true;
    result.temporaryName = temporaryName;
  }
  return result;
}

void removeGeneratedSource(const generatedSource& generated) {
  if (remove(generated.temporaryName.c_str()) != 0) {
    failMerge("\nERROR : Unable to remove temp file\n");
  }
}

generatedSourceGuard::~generatedSourceGuard() {
  if (generated_.replaced && !removed_) {
    remove(generated_.temporaryName.c_str());
  }
}

void generatedSourceGuard::removeNow() {
  if (generated_.replaced && !removed_) {
    removed_ = true;
    removeGeneratedSource(generated_);
  }
}
