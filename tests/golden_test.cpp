// Golden runs of the launcher: each folder under tests/golden/ holds an input
// tree, the command line, and every byte the run must produce.
//
//   README     one line: what the case proves
//   args       the arguments, one per line (the run starts in a copy of tree/)
//   stdin      optional: bytes typed at the prompts
//   tree/      the input files
//   expected/  every file that must exist after the run, compared byte for byte
//   stdout, stderr, status   what the run writes and its exit status
//
// The elapsed time in the final report is the one varying text; it is
// compared as "processing took N seconds". Set FENDRO_UPDATE_GOLDEN=1 to
// write what a run produced into its case (then read the diff before
// committing it).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGoldenRoot = fs::path(FENDRO_SOURCE_DIR) / "tests" / "golden";

std::vector<std::string> goldenCases() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(kGoldenRoot)) {
    if (entry.is_directory()) {
      names.push_back(entry.path().filename().string());
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    result.push_back(line);
  }
  return result;
}

std::string withoutElapsedTime(const std::string& out) {
  static const std::regex elapsed("processing took -?[0-9]+ seconds");
  return std::regex_replace(out, elapsed, "processing took N seconds");
}

void writeFile(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

class goldenRun : public testing::TestWithParam<std::string> {};

TEST_P(goldenRun, matchesItsExpectedBytes) {
  const fs::path dir = kGoldenRoot / GetParam();
  SCOPED_TRACE(readWholeFile((dir / "README").string()));
  tempTree work;
  if (fs::exists(dir / "tree")) {
    fs::copy(dir / "tree", work.path(), fs::copy_options::recursive);
  }
  std::vector<std::string> argv = {FENDRO_LAUNCHER};
  for (const std::string& arg : lines(readWholeFile((dir / "args").string()))) {
    argv.push_back(arg);
  }
  processOptions options;
  options.directory = work.path();
  options.input = readWholeFile((dir / "stdin").string());
  const processResult result = runProcess(argv, options);

  if (getenv("FENDRO_UPDATE_GOLDEN") != nullptr) {
    writeFile(dir / "stdout", result.out);
    writeFile(dir / "stderr", result.err);
    writeFile(dir / "status", std::to_string(result.status) + "\n");
    fs::remove_all(dir / "expected");
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work.path())) {
      fs::path relative = fs::relative(entry.path(), work.path());
      if (entry.is_regular_file() && !fs::exists(dir / "tree" / relative)) {
        writeFile(dir / "expected" / relative, readWholeFile(entry.path().string()));
      }
    }
    return;
  }

  EXPECT_EQ(withoutElapsedTime(readWholeFile((dir / "stdout").string())),
            withoutElapsedTime(result.out));
  EXPECT_EQ(readWholeFile((dir / "stderr").string()), result.err);
  EXPECT_EQ(std::stoi(readWholeFile((dir / "status").string())), result.status);
  // Every file the run made is expected, and no other.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(work.path())) {
    fs::path relative = fs::relative(entry.path(), work.path());
    if (entry.is_regular_file() && !fs::exists(dir / "tree" / relative)) {
      EXPECT_TRUE(fs::exists(dir / "expected" / relative)) << "unexpected file " << relative;
    }
  }
  if (fs::exists(dir / "expected")) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(dir / "expected")) {
      if (entry.is_regular_file()) {
        fs::path relative = fs::relative(entry.path(), dir / "expected");
        SCOPED_TRACE(relative.string());
        EXPECT_EQ(readWholeFile(entry.path().string()), readWholeFile(work.at(relative.string())));
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(cases, goldenRun, testing::ValuesIn(goldenCases()),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
