// The whole tool as a function: the command line, the prompts, the merge and
// the report.
#include "merge/commandLineRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "files/cleanupSignals.h"
#include "files/diagnosticStyle.h"
#include "files/includePath.h"
#include "files/replacedFile.h"
#include "files/wholeWrite.h"
#include "merge/dependencyFile.h"
#include "merge/includeExpansion.h"
#include "merge/includeOptions.h"
#include "merge/includeStyle.h"
#include "merge/lineMap.h"
#include "merge/mergeFailure.h"
#include "merge/outputSink.h"
#include "merge/sourceRecord.h"
#include "merge/standardStreams.h"
#include "merge/styleChoice.h"

namespace {

// clang-format off
constexpr const char* kStyleLabels[] = {
    "UIL : include file 'file.ext'",
    "KBV : include file.ext",
};
// clang-format on

// One line of standard input without its line end; false when the input
// ended before a single character of it.
bool promptForLine(const char* prompt, std::string& line) {
  fputs(prompt, stdout);
  fflush(stdout);
  int c = getchar();
  if (c == EOF) {
    return false;
  }
  for (; c != EOF && c != '\n'; c = getchar()) {
    line.push_back(static_cast<char>(c));
  }
  return true;
}

// A decimal number at the start of text (white space passed over), the way
// scanf's %d reads one; false when the text does not begin with a number.
bool leadingNumber(const char* text, long& number) {
  char* end = nullptr;
  number = std::strtol(text, &end, 10);
  return end != text;
}

// A decimal number from standard input, after any white space. ended is
// set when the input ended before anything but white space.
bool readNumberFromInput(long& number, bool& ended) {
  int c = getchar();
  while (c != EOF && std::isspace(c)) {
    c = getchar();
  }
  ended = c == EOF;
  std::string digits;
  if (c == '+' || c == '-') {
    digits.push_back(static_cast<char>(c));
    c = getchar();
  }
  while (c != EOF && std::isdigit(c)) {
    digits.push_back(static_cast<char>(c));
    c = getchar();
  }
  return leadingNumber(digits.c_str(), number) && digits != "+" && digits != "-";
}

includeStyle chooseStyle(int argc, char** argv, int styleIndex, const std::string& inputName) {
  if (styleIndex < argc) {
    if (std::optional<includeStyle> named = styleNamedBy(argv[styleIndex])) {
      return *named;
    }
  }
  if (std::optional<includeStyle> told = styleOfName(inputName)) {
    fputs(*told == includeStyle::uil ? "\nfile format assumed to be uil\n"
                                     : "\nfile format assumed to be KBV\n",
          stdout);
    return *told;
  }
  fputs("\nChoose format of include file statements:", stdout);
  int number = 1;
  for (const char* label : kStyleLabels) {
    printf("\n%d = %s", number++, label);
  }
  fputs("\n\nenter include format:  ", stdout);
  fflush(stdout);
  long chosen = 0;
  bool ended = false;
  bool isNumber = readNumberFromInput(chosen, ended);
  if (ended) {
    failMerge("\nERROR : standard input ended at the prompt for the include format\n\n");
  }
  if (!isNumber || (chosen != 1 && chosen != 2)) {
    failMerge("\nERROR : invalid format\n\n");
  }
  return static_cast<includeStyle>(chosen);
}

// A file named by an environment variable (the dependency file, the line
// map): a file the run replaces whole, like the output. Every step does
// nothing when the variable is not set.
class sideFile {
 public:
  /// refused, unwritable and noMemory: the messages, %s standing for the
  /// name.
  sideFile(const char* variable, const char* refused, const char* unwritable, const char* noMemory)
      : refused_(refused), unwritable_(unwritable), noMemory_(noMemory) {
    const char* value = std::getenv(variable);
    name_ = value != nullptr && *value != '\0' ? value : nullptr;
  }

  bool wanted() const { return name_ != nullptr; }
  const char* name() const { return name_; }
  /// True when both are wanted and would end as one file.
  bool samePlaceAs(const sideFile& other) const {
    return wanted() && other.wanted() && file_.samePlaceAs(other.file_);
  }

  /// Prepares the name for writing, once the output is open; fails the run
  /// when the name cannot be written, or would end as the output or as a
  /// file the run made.
  void open(const outputSink& output) {
    if (!wanted()) {
      return;
    }
    if (!file_.open(name_)) {
      failMerge(unwritable_, name_);
    }
    if (file_.samePlaceAs(output.file()) || file_.replacesAScratchFile()) {
      failMerge(refused_, name_);
    }
  }

  /// Fails the run when the name is a file the run read, which the file
  /// would replace; else writes the bytes that makeBytes returns. Memory
  /// running out on the way says so.
  template <typename makeBytesFunction>
  void write(const sourceRecord& sources, makeBytesFunction makeBytes) {
    if (!wanted()) {
      return;
    }
    if (sources.readOrReplaced(name_)) {
      failMerge(refused_, name_);
    }
    try {
      const std::string bytes = makeBytes();
      bool complete = writeAllTo(file_.descriptor(), bytes.data(), bytes.size());
      if (!file_.finishWriting() || !complete) {
        failMerge(unwritable_, name_);
      }
    } catch (const std::bad_alloc&) {
      failMerge(noMemory_, name_);
    }
  }
  void putInPlace() {
    if (wanted() && !file_.putInPlace()) {
      failMerge(unwritable_, name_);
    }
  }
  void abandon() { file_.abandon(); }

 private:
  const char* name_;
  const char* refused_;
  const char* unwritable_;
  const char* noMemory_;
  replacedFile file_;
};

int runMergeOrThrow(int argc, char** argv, outputSink& output, sideFile& depfile,
                    sideFile& linemap) {
  includeDirectories directories;
  int k = readIncludeOptions(argc, argv, directories);
  if (k == -1) {
    failMerge("\nERROR : Unable to Allocate Memory\n");
  }

  std::string inputName;
  if (k < argc) {
    inputName = argv[k];
  } else if (!promptForLine("\nenter input file name:  ", inputName)) {
    failMerge("\nERROR : standard input ended at the prompt for the input file name\n\n");
  }
  std::string outputName;
  if (k + 1 < argc) {
    outputName = argv[k + 1];
  } else if (!promptForLine("\nenter output file name:  ", outputName)) {
    failMerge("\nERROR : standard input ended at the prompt for the output file name\n\n");
  }
  includeStyle style = chooseStyle(argc, argv, k + 2, inputName);

  // Time spent at the prompts is not counted.
  time_t start = time(nullptr);
  if (!output.open(outputName)) {
    failMerge("\nERROR : Unable to open output file %s\n\n", outputName.c_str());
  }
  depfile.open(output);
  linemap.open(output);
  if (linemap.samePlaceAs(depfile)) {
    failMerge("\nERROR : line map %s is the dependency file %s\n\n", linemap.name(),
              depfile.name());
  }
  sourceRecord sources(output, outputName, depfile.wanted() || linemap.wanted());
  lineMap lines;
  // The one-line form of a failure names the include statement's place,
  // which only a run that counts lines knows.
  includeExpansion run(style, directories, output, sources,
                       linemap.wanted() || gnuDiagnostics() ? &lines : nullptr);
  run.names().add(inputName);
  run.mergeFile(inputName);
  if (style == includeStyle::uil) {
    run.writeClosingLine();
  }
  depfile.write(sources, [&] {
    // The output as it was named, as the build tool names it, unless the
    // rule is to name another target.
    const char* target = std::getenv("FENDRO_DEPFILE_TARGET");
    return dependencyFileText(target != nullptr && *target != '\0' ? target : outputName,
                              sources.paths(), depfile.name());
  });
  linemap.write(sources, [&] { return lines.text(); });
  output.finish();
  {
    // The side files first, the output last, with the cleanup signals held
    // back: whatever interrupts the run, a build tool never sees a new
    // output described by old side files. A signal that came during these
    // steps finds the run complete, and the run ends as a success.
    cleanupSignalsBlocked held;
    depfile.putInPlace();
    linemap.putInPlace();
    output.putInPlace();
    held.discardPending();
  }
  time_t end = time(nullptr);

  printf("\n\nthe results are in %s", outputName.c_str());
  printf("\nprocessing took %d seconds\n\n", static_cast<int>(difftime(end, start)));
  fflush(stdout);
  return 0;
}

}  // namespace

int runCommandLine(int argc, char** argv) {
  openClosedStandardStreams();
  installInterruptCleanup();
  outputSink output;
  sideFile depfile("FENDRO_DEPFILE",
                   "\nERROR : dependency file %s is a file the run reads or writes\n\n",
                   "\nERROR : Unable to write dependency file %s\n\n",
                   "\nERROR : Unable to Allocate Memory while writing the dependency file %s\n\n");
  sideFile linemap("FENDRO_LINEMAP", "\nERROR : line map %s is a file the run reads or writes\n\n",
                   "\nERROR : Unable to write line map %s\n\n",
                   "\nERROR : Unable to Allocate Memory while writing the line map %s\n\n");
  try {
    try {
      return runMergeOrThrow(argc, argv, output, depfile, linemap);
    } catch (const std::bad_alloc&) {
      failMerge("\nERROR : Unable to Allocate Memory\n");
    }
  } catch (const mergeAbort&) {
    // The output name keeps what it had before the run, and so do the
    // dependency file and the line map, which still describe it.
    output.abandon();
    depfile.abandon();
    linemap.abandon();
    fflush(stdout);
    return -1;
  }
}
