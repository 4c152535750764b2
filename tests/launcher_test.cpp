// The launcher's own two answers, and the command lines it must leave to the
// tool untouched (its --tree and --graph are golden cases).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace {

TEST(launcher, helpAndVersionAloneAreAnsweredWithStatusZero) {
  processResult help = runProcess({FENDRO_LAUNCHER, "--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ("", help.err);
  EXPECT_EQ(0u, help.out.find("usage: fendro [-Idir ...] [input [output [style]]]\n")) << help.out;

  processResult version = runProcess({FENDRO_LAUNCHER, "--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("", version.err);
  EXPECT_EQ("fendro " FENDRO_VERSION "\n", version.out);
}

struct passedOnCase {
  std::vector<std::string> args;
  const char* err;  ///< what the tool itself says about this command line
};

TEST(launcher, everyOtherCommandLineReachesTheTool) {
  const passedOnCase cases[] = {
      // with more words the option words are names
      {{"--help", "out.uil", "1"}, "\nERROR : file --help not found\n\n"},
      {{"--version", "out.uil", "1"}, "\nERROR : file --version not found\n\n"},
      {{"-Iinc", "--help", "out.uil", "1"}, "\nERROR : file --help not found\n\n"},
      // only the exact words count
      {{"--helpx", "out.uil", "1"}, "\nERROR : file --helpx not found\n\n"},
      {{"-h", "out.uil", "1"}, "\nERROR : file -h not found\n\n"},
      // --tree and --graph only as the first word
      {{"-Iinc", "--tree", "out.uil", "1"}, "\nERROR : file --tree not found\n\n"},
      {{"--graphs", "out.uil", "1"}, "\nERROR : file --graphs not found\n\n"},
  };
  for (const passedOnCase& c : cases) {
    SCOPED_TRACE(c.args.front());
    tempTree work;
    std::vector<std::string> argv = {FENDRO_LAUNCHER};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    processOptions options;
    options.directory = work.path();
    processResult r = runProcess(argv, options);
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(c.err, r.err);
    EXPECT_EQ("", r.out);
  }
  // A single word that is not one of the two is the input name: the tool
  // asks for the output name (end of input here) and goes on.
  tempTree work;
  processOptions options;
  options.directory = work.path();
  processResult r = runProcess({FENDRO_LAUNCHER, "--Help"}, options);
  EXPECT_NE(std::string::npos, r.out.find("enter output file name:")) << r.out;
}

}  // namespace
