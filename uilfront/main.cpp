// fendro-uil: runs the Motif UIL compiler on a merged file and prints its
// messages with each location in the merged file turned back into the
// original file and line, from the line map the merge wrote.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "uilfront/filteredRun.h"
#include "uilfront/lineMap.h"
#include "uilfront/uilArguments.h"
#include "uilfront/uilMessages.h"

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value == nullptr ? std::string() : std::string(value);
}

/// The map named by FENDRO_LINEMAP, else the one beside the source file.
/// A map that is missing at its default place is no map; one that was named,
/// or that is there but unreadable, is reported, and the messages pass
/// unchanged.
std::optional<lineMap> loadLineMap(const std::optional<std::string>& source) {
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
  std::optional<lineMap> map = readLineMapFile(path, error);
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

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  std::string program = environment("FENDRO_UIL");
  if (program.empty()) {
    program = "uil";
  }
  const std::optional<std::string> source = findUilSource(args);
  const std::optional<lineMap> map = loadLineMap(source);
  if (!map || !source) {
    return runFiltered(program, args, [](std::string_view line) { return std::string(line); });
  }
  const mergedFileMatcher isMerged(*source);
  return runFiltered(program, args, [&](std::string_view line) {
    return rewriteUilLine(line, *map, std::cref(isMerged));
  });
}
