// The library's entry point: the tool run once, ending the process.
#include <cstdlib>

#include "fendro.h"
#include "merge/commandLineRun.h"

extern "C" int cmain(int argc, char** argv) {
  std::exit(runCommandLine(argc, argv));
}
