// Where the merge hands form-handler sources to the generator.
//
// The generator is not joined to the merge yet: until it is, every source is
// copied as it stands.
#include "merge/formHandlerHook.h"

#include <cstdio>

#include "merge/mergeFailure.h"

generatedSource formHandlerHook(const std::string&, const std::string&, const char*, std::size_t) {
  return generatedSource{};
}

void removeGeneratedSource(const generatedSource& generated) {
  if (remove(generated.temporaryName.c_str()) != 0) {
    failMerge("\nERROR : Unable to remove temp file\n");
  }
}
