// The library's entry point for the include tree: one run, ending the process.
#include <cstdlib>

#include "fendro.h"
#include "merge/includeTreeRun.h"

extern "C" int fendro_include_tree(int argc, char** argv, int graph) {
  std::exit(
      runIncludeTree(argc, argv, graph != 0 ? includeTreeForm::graph : includeTreeForm::text));
}
