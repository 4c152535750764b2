// fendro --tree and --graph: the include tree of a merge, read by the merge
// itself with its output going nowhere, written to standard output.
#include "merge/includeTreeRun.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "files/cleanupSignals.h"
#include "files/includePath.h"
#include "merge/includeExpansion.h"
#include "merge/includeOptions.h"
#include "merge/includeTreeGraph.h"
#include "merge/includeTreeText.h"
#include "merge/mergeFailure.h"
#include "merge/outputSink.h"
#include "merge/sourceRecord.h"
#include "merge/standardStreams.h"
#include "merge/styleChoice.h"

namespace {

// Standard output reserved for the tree while the merge runs: what the
// merge would print there (its progress lines) goes to /dev/null, and the
// generator's error banner to standard error with the run's messages.
class consoleAside {
 public:
  consoleAside() : tree_(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 3)) {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (tree_ >= 0 && null >= 0) {
      fflush(stdout);
      dup2(null, STDOUT_FILENO);
      out_ = fdopen(tree_, "w");
    }
    if (null >= 0) {
      close(null);
    }
    banner_ = std::cout.rdbuf(std::cerr.rdbuf());
  }
  ~consoleAside() {
    std::cout.rdbuf(banner_);
    fflush(stdout);
    if (out_ != nullptr) {
      dup2(fileno(out_), STDOUT_FILENO);
      fclose(out_);
    } else if (tree_ >= 0) {
      close(tree_);
    }
  }
  consoleAside(const consoleAside&) = delete;
  consoleAside& operator=(const consoleAside&) = delete;

  /// Where the tree goes; null when standard output could not be set aside.
  FILE* tree() const { return out_; }

 private:
  int tree_;
  FILE* out_ = nullptr;
  std::streambuf* banner_;
};

includeStyle styleOf(int argc, char** argv, int styleIndex, const std::string& inputName) {
  if (styleIndex < argc) {
    if (std::optional<includeStyle> named = styleNamedBy(argv[styleIndex])) {
      return *named;
    }
  }
  if (std::optional<includeStyle> told = styleOfName(inputName)) {
    return *told;
  }
  failMerge("\nERROR : the include style of %s is not known: give 1 (UIL) or 2 (KBV) after it\n\n",
            inputName.c_str());
}

void checkWritten(FILE* tree) {
  if (fflush(tree) != 0 || ferror(tree)) {
    failMerge("\nERROR : Unable to write the include tree to standard output\n\n");
  }
}

}  // namespace

int runIncludeTree(int argc, char** argv, includeTreeForm form) {
  openClosedStandardStreams();
  installInterruptCleanup();
  const char* word = form == includeTreeForm::graph ? "--graph" : "--tree";
  consoleAside console;
  outputSink output;
  std::unique_ptr<includeTreeGraph> graph;
  try {
    try {
      if (console.tree() == nullptr) {
        failMerge("\nERROR : Unable to write the include tree to standard output\n\n");
      }
      includeDirectories directories;
      int k = readIncludeOptions(argc, argv, directories);
      if (k == -1) {
        failMerge("\nERROR : Unable to Allocate Memory\n");
      }
      if (k >= argc) {
        failMerge("\nERROR : no input file: fendro %s [-Idir ...] input [style]\n\n", word);
      }
      const std::string inputName = argv[k];
      includeStyle style = styleOf(argc, argv, k + 1, inputName);

      // The merge runs whole, its output thrown away: the tree is what it
      // reads, by its own rules.
      const std::string nowhere = "/dev/null";
      if (!output.open(nowhere)) {
        failMerge("\nERROR : Unable to open output file %s\n\n", nowhere.c_str());
      }
      sourceRecord sources(output, nowhere, false);
      includeExpansion run(style, directories, output, sources);
      includeTreeText text(console.tree());
      if (form == includeTreeForm::graph) {
        graph = std::make_unique<includeTreeGraph>(console.tree());
        run.observeWith(graph.get());
      } else {
        run.observeWith(&text);
      }
      run.names().add(inputName);
      run.mergeFile(inputName);
      output.finish();
      output.putInPlace();
      if (graph != nullptr) {
        graph->close();
      }
      checkWritten(console.tree());
      return 0;
    } catch (const std::bad_alloc&) {
      failMerge("\nERROR : Unable to Allocate Memory\n");
    }
  } catch (const mergeAbort&) {
    // What was read up to the failure stays a whole graph.
    if (graph != nullptr) {
      graph->close();
    }
    output.abandon();
    return -1;
  }
}
