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
  int status = 0;
  // Whatever ends the run from here on removes the file the generator made.
  generatedSourceGuard removeOnFailure(result);
  try {
    status = runFormHandlerGenerator(path, result.temporaryName, generated);
  } catch (const std::bad_alloc&) {
    failMerge("\nERROR : Unable to Allocate Memory in UIL Preprocessing of %s\n", name.c_str());
  } catch (const std::exception& e) {
    failMerge("\nERROR : Unable to Do UIL Preprocessing (%s)\n", e.what());
  }
  if (status == -1) {
    failMerge("\nERROR : Unable to Do UIL Preprocessing\n");
  }
  if (!generated) {
    return generatedSource{};  // the guard removes a file made but not written
  }
  removeOnFailure.keep();
  result.replaced = true;
  return result;
}

void removeGeneratedSource(const generatedSource& generated) {
  if (remove(generated.temporaryName.c_str()) != 0) {
    failMerge("\nERROR : Unable to remove temp file\n");
  }
}

generatedSourceGuard::~generatedSourceGuard() {
  if (!generated_.temporaryName.empty() && !done_) {
    remove(generated_.temporaryName.c_str());
  }
}

void generatedSourceGuard::removeNow() {
  if (!generated_.temporaryName.empty() && !done_) {
    done_ = true;
    removeGeneratedSource(generated_);
  }
}
