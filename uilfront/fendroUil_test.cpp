// fendro-uil run as users run it: with a stand-in for uil, for the exact
// bytes, arguments and statuses, and with the real uil on a merged file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <string>
#include <vector>

#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace {

constexpr char kMap[] =
    "fendro-linemap 1\n1 1 1 /src/main.uil\n4 2 1 /src/sub/panel.uil\n6 3 0 /src/main.uil\n";

// GoogleTest builds a new fixture object for each test, so no map, output or args file is carried
// over from another test.
class fendroUil : public testing::Test {
 protected:
  /// fendro-uil with args in the tree, uil played by the stand-in.
  processResult run(const std::vector<std::string>& args,
                    std::vector<std::string> environment = {}) {
    std::vector<std::string> argv = {FENDRO_UIL_FRONT};
    argv.insert(argv.end(), args.begin(), args.end());
    processOptions options;
    options.directory = tree_.path();
    options.environment = {"FENDRO_UIL=" FENDRO_FAKE_UIL, "FAKE_UIL_ARGS=" + tree_.at("args"),
                           "FAKE_UIL_STDOUT=" + tree_.at("fake.out"),
                           "FAKE_UIL_STDERR=" + tree_.at("fake.err")};
    // The test's own entries come last: runProcess sets them in order, so one of them replaces a
    // default of the same name.
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    return runProcess(argv, options);
  }

  void fakeOutput(const std::string& out, const std::string& err) {
    tree_.write("fake.out", out);
    tree_.write("fake.err", err);
  }

  tempTree tree_;
};

TEST_F(fendroUil, rewritesLocationsOnBothStreamsAndKeepsEveryOtherByte) {
  tree_.write("app.uil", "merged\n");
  tree_.write("app.linemap", kMap);
  fakeOutput("note\n\t\t line: 2  file: app.uil\nno line end",
             "\n\tvalue b : ;\n\t          *\nError: unexpected SEMICOLON token seen\n"
             "\t\t line: 5  file: app.uil\n\t\t line: 5  position: 3  file: ./app.uil\n"
             "\t\t line: 5  file: other.uil\n\nInfo: errors: 1  warnings: 0  informationals: 1\n");
  processResult r = run({"-o", "app.uid", "app.uil"}, {"FAKE_UIL_STATUS=3"});
  EXPECT_EQ(3, r.status);
  EXPECT_EQ("note\n\t\t line: 2  file: /src/main.uil\nno line end", r.out);
  EXPECT_EQ(
      "\n\tvalue b : ;\n\t          *\nError: unexpected SEMICOLON token seen\n"
      "\t\t line: 3  file: /src/sub/panel.uil\n"
      "\t\t line: 3  position: 3  file: /src/sub/panel.uil\n"
      "\t\t line: 5  file: other.uil\n\nInfo: errors: 1  warnings: 0  informationals: 1\n",
      r.err);
  EXPECT_EQ("-o\napp.uid\napp.uil\n", tree_.read("args"));
}

TEST_F(fendroUil, argumentsReachUilUnchangedAndNoShellSeesThem) {
  fakeOutput("", "");
  // A shell would drop the empty word, split at the space and the semicolon, expand the star and
  // run touch; the args file shows one argument per line, so any of these would change it.
  const std::vector<std::string> args = {"-o", "a b.uid", "", "$(touch shell-ran)", "x;y.uil", "*"};
  processResult r = run(args);
  EXPECT_EQ(0, r.status);
  EXPECT_EQ("-o\na b.uid\n\n$(touch shell-ran)\nx;y.uil\n*\n", tree_.read("args"));
  // The child's working directory is the tree, so a touch that did run would leave its file here.
  EXPECT_FALSE(tree_.exists("shell-ran"));
}

TEST_F(fendroUil, withoutAUsableMapEverythingPassesUnchanged) {
  tree_.write("app.uil", "merged\n");
  const std::string err = "Error: x\n\t\t line: 5  file: app.uil\n";
  fakeOutput("", err);
  // no map at all: not a word of its own
  processResult none = run({"app.uil"}, {"FAKE_UIL_STATUS=1"});
  EXPECT_EQ(1, none.status);
  EXPECT_EQ(err, none.err);
  // a named map that is not there, and a broken one beside the file
  processResult missing = run({"app.uil"}, {"FENDRO_LINEMAP=" + tree_.at("none.linemap")});
  EXPECT_EQ("fendro-uil: line map " + tree_.at("none.linemap") +
                " not used: No such file or directory\n" + err,
            missing.err);
  // Written only now, because the first run needs a tree with no map beside app.uil.
  tree_.write("app.linemap", "fendro-linemap 9\n");
  processResult broken = run({"app.uil"});
  EXPECT_EQ("fendro-uil: line map app.linemap not used: line 1: not \"fendro-linemap 1\"\n" + err,
            broken.err);
}

TEST_F(fendroUil, aNamedMapTakesThePlaceOfTheOneBeside) {
  tree_.write("app.uil", "merged\n");
  tree_.write("app.linemap", "fendro-linemap 1\n1 100 1 /wrong.uil\n");
  tree_.write("elsewhere/app.map", kMap);
  fakeOutput("", "\t\t line: 5  file: app.uil\n");
  processResult r = run({"app.uil"}, {"FENDRO_LINEMAP=" + tree_.at("elsewhere/app.map")});
  EXPECT_EQ("\t\t line: 3  file: /src/sub/panel.uil\n", r.err);
}

TEST_F(fendroUil, statusesOfAProgramThatDidNotEndNormally) {
  fakeOutput("", "");
  // SIGTERM is 15, so the expected status is 143.
  EXPECT_EQ(128 + SIGTERM, run({"a.uil"}, {"FAKE_UIL_SIGNAL=15"}).status);

  processOptions options;
  options.directory = tree_.path();
  options.environment = {"FENDRO_UIL=" + tree_.at("no-such-uil")};
  processResult missing = runProcess({FENDRO_UIL_FRONT, "a.uil"}, options);
  EXPECT_EQ(127, missing.status);
  EXPECT_EQ("fendro-uil: cannot run " + tree_.at("no-such-uil") + ": No such file or directory\n",
            missing.err);

  // The file is created without execute permission, so exec finds it but is refused: 126, where a
  // file that does not exist gives 127.
  tree_.write("not-a-program", "text\n");
  options.environment = {"FENDRO_UIL=" + tree_.at("not-a-program")};
  processResult refused = runProcess({FENDRO_UIL_FRONT, "a.uil"}, options);
  EXPECT_EQ(126, refused.status);
  EXPECT_EQ("fendro-uil: cannot run " + tree_.at("not-a-program") + ": Permission denied\n",
            refused.err);
}

TEST_F(fendroUil, aFloodOnBothStreamsArrivesWhole) {
  tree_.write("app.uil", "merged\n");
  tree_.write("app.linemap", kMap);
  // One repeat is 117 bytes, so 20000 of them put 2,340,000 bytes on each stream. That is far more
  // than a pipe holds by default, so reading one stream to its end before the other would stall,
  // and reads of a fixed size will cut lines in the middle.
  const std::string line = std::string(90, 'x') + "\n\t\t line: 4  file: app.uil\n";
  fakeOutput(line, line);
  processResult r = run({"app.uil"}, {"FAKE_UIL_REPEAT=20000"});
  std::string expected;
  for (int i = 0; i < 20000; ++i) {
    expected += std::string(90, 'x') + "\n\t\t line: 2  file: /src/sub/panel.uil\n";
  }
  EXPECT_EQ(0, r.status);
  // Comparing inside EXPECT_TRUE makes a failure print the size instead of megabytes of text.
  EXPECT_TRUE(r.out == expected) << r.out.size() << " bytes";
  EXPECT_TRUE(r.err == expected) << r.err.size() << " bytes";
}

// The real compiler: its whole output, but for the location.
TEST_F(fendroUil, answersHelpAndVersionGivenAlone) {
  fakeOutput("", "");
  processResult help = run({"--help"});
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(0u, help.out.find("usage: fendro-uil [uil options] merged-file\n")) << help.out;
  EXPECT_EQ("", help.err);
  processResult version = run({"--version"});
  EXPECT_EQ(0, version.status);
  EXPECT_EQ("fendro-uil " FENDRO_VERSION "\n", version.out);
  EXPECT_FALSE(tree_.exists("args"));
  // With anything else on the line the words are uil's.
  processResult passed = run({"--help", "app.uil"});
  EXPECT_EQ("--help\napp.uil\n", tree_.read("args"));
  EXPECT_EQ(0, passed.status);
}

TEST(fendroUilWithUil, printsUilsOwnMessageAtTheOriginalLine) {
  tempTree tree;
  tree.write("app.uil",
             "module app\nnames = case_insensitive\n!UIL_F_BEG 'sub/panel.uil'\nvalue a : 1;\n"
             "value b : ;\n!UIL_F_END\n!UIL_F_END\nend module;\n");
  tree.write("app.linemap", kMap);
  processOptions options;
  options.directory = tree.path();
  processResult direct = runProcess({"uil", "-o", "app.uid", "app.uil"}, options);
  // When uil is not on PATH the child exits with 127, and the test stops here with the message.
  ASSERT_EQ(1, direct.status) << "the Motif UIL compiler (package uil) is needed\n" << direct.err;
  processResult front = runProcess({FENDRO_UIL_FRONT, "-o", "app.uid", "app.uil"}, options);
  std::string expected = direct.err;
  const std::string location = "\t\t line: 5  file: app.uil\n";
  // The replace below would throw if the location were not found, so its absence ends the test
  // first.
  ASSERT_NE(std::string::npos, expected.find(location)) << expected;
  expected.replace(expected.find(location), location.size(),
                   "\t\t line: 3  file: /src/sub/panel.uil\n");
  EXPECT_EQ(expected, front.err);
  EXPECT_EQ(direct.out, front.out);
  EXPECT_EQ(1, front.status);
  EXPECT_FALSE(tree.exists("app.uid"));

  // Fixed, it compiles in silence.
  tree.write("app.uil", "module app\nnames = case_insensitive\nvalue b : 2;\nend module;\n");
  // The map is still beside the file, so this also shows that a map alone causes no output.
  processResult fixed = runProcess({FENDRO_UIL_FRONT, "-o", "app.uid", "app.uil"}, options);
  EXPECT_EQ(0, fixed.status);
  EXPECT_EQ("", fixed.out + fixed.err);
  EXPECT_TRUE(tree.exists("app.uid"));
}

}  // namespace
