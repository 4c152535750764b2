// fendro --tree and --graph against the merge itself: every graph of the
// golden cases is one that Graphviz reads without a complaint, and every tree
// lists exactly the files a real run of the same command line copies, in the
// same order, ending with the same message and status.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/goldenCase.h"
#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace fs = std::filesystem;

namespace {

const fs::path kGoldenRoot = fs::path(FENDRO_SOURCE_DIR) / "tests" / "golden";

// The golden cases whose command line begins with the word and that print
// a tree (those that fail before the merge begins print none).
std::vector<std::string> casesOf(const std::string& word) {
  std::vector<std::string> found;
  for (const std::string& name : goldenCaseNames(kGoldenRoot)) {
    const goldenCase golden(kGoldenRoot / name);
    std::vector<std::string> args = golden.lines("args");
    if (!args.empty() && args.front() == word && !golden.text("stdout").empty()) {
      found.push_back(name);
    }
  }
  return found;
}

std::string caseName(const testing::TestParamInfo<std::string>& info) {
  return info.param;
}

class graphCase : public testing::TestWithParam<std::string> {};

TEST_P(graphCase, isReadByDotWithoutAWarning) {
  const goldenCase golden(kGoldenRoot / GetParam());
  processOptions options;
  options.input = golden.text("stdout");
  // dot is not the program under test: no checker runs it.
  options.environment = {"FENDRO_LAUNCHER_WRAPPER="};
  processResult dot = runProcess({"dot", "-Tsvg", "-o/dev/null"}, options);
  ASSERT_NE(127, dot.status) << "Graphviz's dot is missing: install the Debian package graphviz";
  EXPECT_EQ(0, dot.status) << dot.err;
  EXPECT_EQ("", dot.err);
}

INSTANTIATE_TEST_SUITE_P(golden, graphCase, testing::ValuesIn(casesOf("--graph")), caseName);

// The name of every line of a tree that stands for a file the merge copies
// (not a handler file, not a dropped name), in order.
std::vector<std::string> copiedFilesOf(const std::string& tree) {
  std::vector<std::string> names;
  std::size_t start = 0;
  for (std::size_t end; (end = tree.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = tree.substr(start, end - start);
    if (line.ends_with("  [handler file]") || line.ends_with("  [dropped: seen before]")) {
      continue;
    }
    std::size_t name = line.find_first_not_of('.');
    name = name > 0 ? name + 1 : 0;
    names.push_back(line.substr(name, line.find("  ", name) - name));
  }
  return names;
}

// The files a real run names as it copies them, in order: a form-handler
// source once, at the line that announces its generator run (the run may
// fail before its "processing file" line).
std::vector<std::string> processedFilesOf(const std::string& out) {
  static const std::string kProcessing = "processing file : ";
  static const std::string kGenerating = "accessing morvex... input=";
  std::vector<std::string> names;
  bool generated = false;
  std::size_t start = 0;
  for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
    std::string line = out.substr(start, end - start);
    if (line.starts_with(kGenerating)) {
      names.push_back(line.substr(kGenerating.size()));
      generated = true;
    } else if (line.starts_with(kProcessing)) {
      if (!generated) {
        names.push_back(line.substr(kProcessing.size()));
      }
      generated = false;
    }
  }
  return names;
}

class treeCase : public testing::TestWithParam<std::string> {};

TEST_P(treeCase, listsWhatARealRunOfTheSameCommandLineCopies) {
  const goldenCase golden(kGoldenRoot / GetParam());
  SCOPED_TRACE(golden.text("README"));
  std::vector<std::string> args = golden.lines("args");
  args.erase(args.begin());
  // The real run's command line: the output name goes after the input.
  std::vector<std::string> real = {FENDRO_LAUNCHER};
  std::size_t input = 0;
  while (input < args.size() && args[input].starts_with("-I")) {
    ++input;
  }
  ASSERT_LT(input, args.size()) << "a tree was printed without an input name";
  real.insert(real.end(), args.begin(), args.begin() + static_cast<long>(input) + 1);
  real.push_back("merged.out");
  real.insert(real.end(), args.begin() + static_cast<long>(input) + 1, args.end());

  tempTree work;
  golden.copyInputTo(work.path());
  processOptions options;
  options.directory = work.path();
  const processResult run = runProcess(real, options);
  const std::string tree = golden.text("stdout");
  const std::string treeErr = golden.text("stderr");

  EXPECT_EQ(golden.text("status"), std::to_string(run.status) + "\n");
  EXPECT_EQ(processedFilesOf(run.out), copiedFilesOf(tree)) << run.out;
  // The run's own message ends both; a generator's banner, on standard
  // output in a real run, stands before it on standard error in the tree's.
  ASSERT_TRUE(treeErr.ends_with(run.err)) << run.err;
  std::string banner = treeErr.substr(0, treeErr.size() - run.err.size());
  EXPECT_NE(std::string::npos, run.out.find(banner)) << banner;
}

INSTANTIATE_TEST_SUITE_P(golden, treeCase, testing::ValuesIn(casesOf("--tree")), caseName);

TEST(includeTree, aTreeThatStandardOutputCannotTakeIsAFailure) {
  for (const char* word : {"--tree", "--graph"}) {
    SCOPED_TRACE(word);
    tempTree work;
    work.write("main.uil", "module app\ninclude file 'a.uil';\nend module;\n");
    work.write("a.uil", "value a : 1;\n");
    // The shell only sends standard output to /dev/full; a checker (the
    // words of FENDRO_LAUNCHER_WRAPPER) runs the launcher, not the shell.
    std::vector<std::string> argv = {"sh", "-c", "exec \"$@\" >/dev/full", "sh"};
    std::istringstream wrapper(getenv("FENDRO_LAUNCHER_WRAPPER") ? getenv("FENDRO_LAUNCHER_WRAPPER")
                                                                 : "");
    for (std::string w; wrapper >> w;) {
      argv.push_back(w);
    }
    argv.insert(argv.end(), {FENDRO_LAUNCHER, word, "main.uil"});
    processOptions options;
    options.directory = work.path();
    options.environment = {"FENDRO_LAUNCHER_WRAPPER="};
    processResult r = runProcess(argv, options);
    EXPECT_EQ(255, r.status);
    EXPECT_EQ("\nERROR : Unable to write the include tree to standard output\n\n", r.err);
  }
}

TEST(includeTree, theReadmeShowsTheDemosTreeAsItIs) {
  const std::string readme = readWholeFile((fs::path(FENDRO_SOURCE_DIR) / "README.md").string());
  const std::string tree = goldenCase(kGoldenRoot / "tree_demo").text("stdout");
  ASSERT_FALSE(tree.empty());
  EXPECT_NE(std::string::npos, readme.find("\n" + tree + "```\n")) << tree;
}

}  // namespace
