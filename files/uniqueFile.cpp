// A new file under a name nobody can guess.
#include "files/uniqueFile.h"

#include <fcntl.h>
#include <stdlib.h>

#include <vector>

// Lets mkostemp fill in a writable copy of the template, then hands back the name it chose.
int createUniqueFile(const std::string& directory, const std::string& prefix, std::string& name) {
  std::string pattern = directory + "/" + prefix + "XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  // The range copied above lacks the terminator mkostemp needs.
  buffer.push_back('\0');
  int descriptor = mkostemp(buffer.data(), O_CLOEXEC);
  if (descriptor >= 0) {
    name.assign(buffer.data());
  }
  return descriptor;
}
