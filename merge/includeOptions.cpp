// The leading -I options of the command line.
#include "merge/includeOptions.h"

#include <cstring>
#include <new>

int readIncludeOptions(int argc, char** argv, std::vector<std::string>& directories) {
  directories.clear();
  if (argc < 2) {
    return 1;
  }
  int i = 1;
  try {
    // Options count only before the input name: a later "-I..." is a name.
    for (; i < argc; ++i) {
      if (std::strncmp(argv[i], "-I", 2) != 0) {
        break;
      }
      directories.emplace_back(argv[i] + 2);
    }
  } catch (const std::bad_alloc&) {
    return -1;
  }
  return i;
}
