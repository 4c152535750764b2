// fendro-uil: runs the Motif UIL compiler on a merged file and prints its
// messages with each location in the merged file turned back into the
// original file and line, from the line map the merge wrote.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "files/diagnosticStyle.h"
#include "uilfront/filteredRun.h"
#include "uilfront/gnuMessages.h"
#include "uilfront/lineMapIndex.h"
#include "uilfront/uilArguments.h"
#include "uilfront/uilMessages.h"

namespace {

// The synopsis of the man page.
constexpr char kUsage[] =
    "usage: fendro-uil [uil options] merged-file\n"
    "       fendro-uil --help | --version\n"
    "Runs uil on a merged file and prints its messages at the original files and lines,\n"
    "from the line map beside the file (or the one FENDRO_LINEMAP names).\n"
    "FENDRO_DIAGNOSTICS=gnu prints each message as FILE:LINE:COLUMN: error|warning|note: TEXT.\n";

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

/// The map named by FENDRO_LINEMAP, else the one beside the source file.
/// A map that is missing at its default place is no map; one that was named,
/// or that is there but unreadable, is reported, and the messages pass
/// unchanged.
std::optional<lineMapIndex> loadLineMap(const std::optional<std::string>& source) {
  std::string path = environment("FENDRO_LINEMAP");
  const bool named = !path.empty();
  if (!named) {
    if (!source) {
      return std::nullopt;
    }
    path = defaultLineMapPath(*source);
    struct stat info;
    if (stat(path.c_str(), &info) != 0) {
      return std::nullopt;
    }
  }
  std::string error;
  std::optional<lineMapIndex> map = readLineMapFile(path, error);
  if (!map) {
    std::fprintf(stderr, "fendro-uil: line map %s not used: %s\n", path.c_str(), error.c_str());
  }
  return map;
}

/// Whether a name uil printed is the source file: the same text, or the
/// same file reached another way (uil prints the name as it opened it).
class mergedFileMatcher {
 public:
  explicit mergedFileMatcher(std::string source) : source_(std::move(source)) {
    struct stat info;
    known_ = stat(source_.c_str(), &info) == 0;
    if (known_) {
      device_ = info.st_dev;
      inode_ = info.st_ino;
    }
  }

  bool operator()(std::string_view name) const {
    if (name == source_) {
      return true;
    }
    struct stat info;
    return known_ && stat(std::string(name).c_str(), &info) == 0 && info.st_dev == device_ &&
           info.st_ino == inode_;
  }

 private:
  std::string source_;
  bool known_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
};

/// Passes every line as it was written.
class unchangedLines : public streamFilter {
 public:
  std::string line(std::string_view text, bool lineEnd) override {
    return std::string(text) + (lineEnd ? "\n" : "");
  }
};

/// uil's own layout, with the locations in the merged file put back.
class rewrittenLocations : public streamFilter {
 public:
  explicit rewrittenLocations(const mergedFile& merged) : merged_(merged) {}
  std::string line(std::string_view text, bool lineEnd) override {
    return rewriteUilLine(text, merged_) + (lineEnd ? "\n" : "");
  }

 private:
  const mergedFile& merged_;
};

/// How uil numbers the lines of the file (empty when it cannot be read:
/// then every line counts once).
uilLineNumbers numbersOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return uilLineNumbers::ofText(text);
}

int runWithFilters(const std::string& program, const std::vector<std::string>& args,
                   const mergedFile* merged) {
  if (gnuDiagnostics()) {
    gnuMessageFilter out(merged), err(merged);
    return runFiltered(program, args, out, err);
  }
  if (merged == nullptr) {
    unchangedLines out, err;
    return runFiltered(program, args, out, err);
  }
  rewrittenLocations out(*merged), err(*merged);
  return runFiltered(program, args, out, err);
}

}  // namespace

int main(int argc, char** argv) {
  // Only a command line of exactly one of these words is fendro-uil's own.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("fendro-uil " FENDRO_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string program = environment("FENDRO_UIL");
  if (program.empty()) {
    program = "uil";
  }
  const std::optional<std::string> source = findUilSource(args);
  const std::optional<lineMapIndex> map = loadLineMap(source);
  if (!map || !source) {
    return runWithFilters(program, args, nullptr);
  }
  const mergedFile merged{*map, mergedFileMatcher(*source), numbersOf(*source)};
  return runWithFilters(program, args, &merged);
}
