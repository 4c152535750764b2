// Golden runs of the launcher: each folder under tests/golden/ is a golden
// case (tests/support/goldenCase.h) whose run is the launcher on the lines
// of its "args", in a copy of its input, typing its "stdin" at the prompts;
// it must produce exactly its "stdout", "stderr" and "status", and exactly
// the files of its "expected/" folder. The elapsed time in the final report
// is the one varying text; it is compared as "processing took N seconds".
#include <gtest/gtest.h>

#include <regex>

#include "tests/support/goldenCase.h"
#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGoldenRoot = fs::path(FENDRO_SOURCE_DIR) / "tests" / "golden";

std::string withoutElapsedTime(const std::string& out) {
  static const std::regex elapsed("processing took -?[0-9]+ seconds");
  return std::regex_replace(out, elapsed, "processing took N seconds");
}

class goldenRun : public testing::TestWithParam<std::string> {};

TEST_P(goldenRun, matchesItsExpectedBytes) {
  const goldenCase golden(kGoldenRoot / GetParam());
  SCOPED_TRACE(golden.text("README"));
  tempTree work;
  golden.copyInputTo(work.path());
  std::vector<std::string> argv = {FENDRO_LAUNCHER};
  for (const std::string& arg : golden.lines("args")) {
    argv.push_back(arg);
  }
  processOptions options;
  options.directory = work.path();
  options.input = golden.text("stdin");
  const processResult result = runProcess(argv, options);
  golden.expect({{"stdout", result.out},
                 {"stderr", result.err},
                 {"status", std::to_string(result.status) + "\n"}},
                golden.filesMadeIn(work.path()), withoutElapsedTime);
}

INSTANTIATE_TEST_SUITE_P(cases, goldenRun, testing::ValuesIn(goldenCaseNames(kGoldenRoot)),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

}  // namespace
