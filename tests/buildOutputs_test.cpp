// What a run tells the build tool around it: the files it read
// (FENDRO_DEPFILE) and where each merged line came from (FENDRO_LINEMAP),
// both written whole by a successful run and absent after a failed one.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace {

class buildOutputsTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_.write("ui/main.uil",
                "module app\n"
                "names = case_insensitive\n"
                "include file 'sub/panel.uil';\n"
                "include file 'sub:more.uil';\n"
                "include file 'shared.uih';\n"
                "include file 'forms.uil';\n"
                "value title : \"\";\n");
    tree_.write("ui/sub/panel.uil", "module panel\nvalue panel : 1;\nend module;\nvalue p2 : 2;\n");
    tree_.write("ui/sub/more.uil", "value more : 1;\n");
    tree_.write("inc dir/shared.uih", "names = case_insensitive\nvalue shared : 1;\n");
    tree_.write("ui/forms.uil",
                "object h1 : QarnFormHandler\n{\narguments\n{\nhandler_title = \"f\";\n"
                "handler_reference = \"handlers/outer.uil\";\n}\n};\n");
    tree_.write("ui/handlers/outer.uil",
                "object f : QarnForm\n{\narguments\n{\n}\ncontrols\n{\nuser_defined a;\n}\n};\n"
                "object a : QarnLabel\n{\narguments\n{\n}\n};\n");
  }

  processResult run(std::vector<std::string> args, std::vector<std::string> environment) {
    args.insert(args.begin(), FENDRO_LAUNCHER);
    processOptions options;
    options.directory = tree_.at("ui");
    options.environment = std::move(environment);
    return runProcess(args, options);
  }

  tempTree tree_;
};

TEST_F(buildOutputsTest, theDependencyFileNamesEveryFileReadAsItWasOpened) {
  tree_.write("build/.keep", "");
  processResult r = run({"-I" + tree_.at("inc dir"), "main.uil", "../build/app.uil"},
                        {"FENDRO_DEPFILE=" + tree_.at("build/app.d")});
  ASSERT_EQ(0, r.status) << r.err;
  // The target is the output as it was named; each file read also has an
  // empty rule, so that Make goes on when the file is gone.
  const std::string root = tree_.path();
  const std::vector<std::string> read = {
      root + "/ui/main.uil",          root + "/ui/sub/panel.uil", root + "/ui/sub/more.uil",
      root + "/inc\\ dir/shared.uih", root + "/ui/forms.uil",     root + "/ui/handlers/outer.uil"};
  std::string rule = "../build/app.uil:";
  std::string emptyRules;
  for (const std::string& file : read) {
    rule += " " + file;
    emptyRules += file + ":\n";
  }
  EXPECT_EQ(rule + "\n" + emptyRules, tree_.read("build/app.d"));
  EXPECT_EQ(std::string::npos, r.out.find("app.d"));

  // A failed run writes none: the earlier one stays, with the output it
  // describes.
  const std::string depfile = tree_.read("build/app.d");
  const std::string merged = tree_.read("build/app.uil");
  tree_.write("ui/sub/more.uil", "include file 'gone.uil';\n");
  r = run({"-I" + tree_.at("inc dir"), "main.uil", "../build/app.uil"},
          {"FENDRO_DEPFILE=" + tree_.at("build/app.d")});
  EXPECT_EQ(255, r.status);
  EXPECT_EQ(depfile, tree_.read("build/app.d"));
  EXPECT_EQ(merged, tree_.read("build/app.uil"));
}

TEST_F(buildOutputsTest, theRuleNamesTheFileTheSystemOpenedAndTheTargetAsAsked) {
  // "lnk/.." is the folder above the link's target, not the current one.
  tree_.write("ui/sub/deeper/.keep", "");
  tree_.write("ui/sub/b.uil", "value b : 1;\n");
  tree_.write("ui/b.uil", "value wrong : 1;\n");
  std::filesystem::create_directory_symlink("sub/deeper", tree_.at("ui/lnk"));
  tree_.write("ui/top.uil", "include file 'lnk/../b.uil';\n");
  processResult r =
      run({"top.uil", "out.uil"}, {"FENDRO_DEPFILE=out.d", "FENDRO_LINEMAP=out.linemap",
                                   "FENDRO_DEPFILE_TARGET=the target.uil"});
  ASSERT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, tree_.read("ui/out.uil").find("value b : 1;"));
  const std::string ui = tree_.at("ui");
  EXPECT_EQ("the\\ target.uil: " + ui + "/top.uil " + ui + "/sub/b.uil\n" + ui + "/top.uil:\n" +
                ui + "/sub/b.uil:\n",
            tree_.read("ui/out.d"));
  // The map keeps the name as opened, relative to the folder the merge ran
  // in, which the kernel resolves to the same file.
  EXPECT_NE(std::string::npos, tree_.read("ui/out.linemap").find(" lnk/../b.uil\n"));
}

// A name that the build tools cannot both read back ends the run before
// anything is written: the output and the earlier dependency file stay.
TEST_F(buildOutputsTest, aNameWithNoSpellingForMakeAndNinjaEndsTheRun) {
  tree_.write("ui/odd;name.uil", "value odd : 1;\n");
  tree_.write("ui/top.uil", "include file 'odd;name.uil';\n");
  tree_.write("ui/out.uil", "earlier\n");
  tree_.write("ui/out.d", "earlier rule\n");
  const std::string ui = tree_.at("ui");
  struct row {
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string message;
  };
  const row rows[] = {
      {{"top.uil", "out.uil"},
       {"FENDRO_DEPFILE=out.d"},
       "\nERROR : the name " + ui +
           "/odd;name.uil cannot go into dependency file out.d: it holds "
           "';'\n\n"},
      {{"main.uil", "out.uil"},
       {"FENDRO_DEPFILE=out.d", "FENDRO_DEPFILE_TARGET=100%.uil"},
       "\nERROR : the name 100%.uil cannot go into dependency file out.d: it holds '%'\n\n"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.message);
    std::vector<std::string> args = c.args;
    args.insert(args.begin(), "-I" + tree_.at("inc dir"));
    processResult r = run(args, c.environment);
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(c.message, r.err);
    EXPECT_EQ("earlier\n", tree_.read("ui/out.uil"));
    EXPECT_EQ("earlier rule\n", tree_.read("ui/out.d"));
  }
}

TEST_F(buildOutputsTest, neitherFileMayTakeThePlaceOfASourceOrTheOutput) {
  const std::string main = tree_.read("ui/main.uil");
  struct row {
    std::string variable;
    std::string name;
    std::string message;
  };
  const row rows[] = {
      {"FENDRO_DEPFILE", "main.uil",
       "\nERROR : dependency file main.uil is a file the run reads or writes\n\n"},
      {"FENDRO_DEPFILE", "handlers/outer.uil",
       "\nERROR : dependency file handlers/outer.uil is a file the run reads or writes\n\n"},
      {"FENDRO_LINEMAP", "sub/panel.uil",
       "\nERROR : line map sub/panel.uil is a file the run reads or writes\n\n"},
  };
  for (const row& c : rows) {
    SCOPED_TRACE(c.name);
    const std::string before = tree_.read("ui/" + c.name);
    processResult r =
        run({"-I" + tree_.at("inc dir"), "main.uil", "app.uil"}, {c.variable + "=" + c.name});
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(c.message, r.err);
    EXPECT_EQ(before, tree_.read("ui/" + c.name));
    EXPECT_FALSE(tree_.exists("ui/app.uil"));
  }
  tree_.write("ui/app.uil", "earlier\n");
  processResult r =
      run({"-I" + tree_.at("inc dir"), "main.uil", "app.uil"}, {"FENDRO_LINEMAP=app.uil"});
  EXPECT_EQ("\nERROR : line map app.uil is a file the run reads or writes\n\n", r.err);
  EXPECT_EQ("earlier\n", tree_.read("ui/app.uil"));
  EXPECT_EQ(main, tree_.read("ui/main.uil"));
}

TEST_F(buildOutputsTest, theLineMapLeadsEveryMergedLineBackToItsSource) {
  processResult r = run({"-I" + tree_.at("inc dir"), "main.uil", "app.uil"},
                        {"FENDRO_LINEMAP=" + tree_.at("ui/app.linemap")});
  ASSERT_EQ(0, r.status) << r.err;
  const std::string inc = tree_.at("inc dir");
  std::string merged = tree_.read("ui/app.uil");
  // The generated block, between its markers, stands for the form-handler
  // source, and each generated object for its header in the handler file;
  // the dropped module and names lines and the module end leave gaps in the
  // runs; the widened literal keeps its line.
  EXPECT_EQ(
      "module app\nnames = case_insensitive\n!UIL_F_BEG 'sub/panel.uil'\nvalue panel : 1;\n"
      "value p2 : 2;\n!UIL_F_END\n!UIL_F_BEG 'sub:more.uil'\nvalue more : 1;\n!UIL_F_END\n"
      "!UIL_F_BEG 'shared.uih'\nvalue shared : 1;\n!UIL_F_END\n!UIL_F_BEG 'forms.uil'\n",
      merged.substr(0, merged.find("!UIL_F_BEG 'forms.uil'\n") + 23));
  const std::size_t generatedLines = [&] {
    std::size_t begin = merged.find("!UIL_F_BEG 'forms.uil'\n") + 23;
    std::size_t end = merged.find("!UIL_F_END\nvalue title");
    std::size_t count = 0;
    for (std::size_t i = begin; i < end; ++i) {
      count += merged[i] == '\n';
    }
    return count;
  }();
  ASSERT_EQ(18u, generatedLines);  // two "!" lines, a group of ten lines, an atom of six
  const std::string after = std::to_string(14 + generatedLines);
  // Each file by the name the merge opened it under: relative to the folder
  // the merge ran in, or under the -I directory as given.
  EXPECT_EQ(
      "fendro-linemap 1\n1 1 1 main.uil\n3 3 0 main.uil\n4 2 1 sub/panel.uil\n"
      "5 4 1 sub/panel.uil\n6 3 0 main.uil\n7 4 0 main.uil\n8 1 1 sub/more.uil\n"
      "9 4 0 main.uil\n10 5 0 main.uil\n11 2 1 " +
          inc +
          "/shared.uih\n12 5 0 main.uil\n13 6 0 main.uil\n14 1 0 forms.uil\n"
          // the group made of the title form, then the atom: each at its
          // header line in the handler file
          "16 1 0 handlers/outer.uil\n26 11 0 handlers/outer.uil\n" +
          after + " 6 0 main.uil\n" + std::to_string(15 + generatedLines) + " 7 1 main.uil\n" +
          std::to_string(16 + generatedLines) + " 7 0 main.uil\n",
      tree_.read("ui/app.linemap"));
}

}  // namespace

// main.uil of the tree merged into app.uil, with its map in app.linemap.
void mergeWithLineMap(const tempTree& tree) {
  processOptions options;
  options.directory = tree.path();
  options.environment = {"FENDRO_LINEMAP=app.linemap"};
  processResult r = runProcess({FENDRO_LAUNCHER, "main.uil", "app.uil", "1"}, options);
  ASSERT_EQ(0, r.status) << r.err;
}

// The closing "end module;" stands where the top-level file's own module
// end did, however many lines follow it; without one, at the file's last
// line.
TEST(lineMapClosingLine, standsForTheTopFilesLastModuleEnd) {
  struct closingCase {
    const char* main;
    const char* lastRecord;
  };
  const closingCase cases[] = {
      {"module m\nvalue a : 1;\nend module;\n\n\n", "5 3 0 main.uil\n"},
      {"module m\nend module;\nvalue a : 1;\nEND MODULE;\n! done\n", "4 4 0 main.uil\n"},
      {"module m\nvalue a : 1;\n\n", "4 3 0 main.uil\n"},
  };
  for (const closingCase& c : cases) {
    SCOPED_TRACE(c.main);
    tempTree tree;
    tree.write("main.uil", c.main);
    ASSERT_NO_FATAL_FAILURE(mergeWithLineMap(tree));
    const std::string map = tree.read("app.linemap");
    EXPECT_EQ(c.lastRecord, map.substr(map.rfind('\n', map.size() - 2) + 1));
  }
}

// A value the generator writes stands for the statement it was read from,
// in the form-handler source or in a handler file (under its prefixed name).
TEST(lineMapGeneratedValues, eachValueStandsForItsStatement) {
  tempTree tree;
  tree.write("main.uil", "module m\ninclude file 'forms.uil';\nend module;\n");
  tree.write("forms.uil",
             "value top_value : 1;\nobject h1 : QarnFormHandler\n{\narguments\n{\n"
             "handler_title = \"f\";\nhandler_reference = \"h.uil\";\n}\n};\n");
  tree.write("h.uil",
             "object f : QarnForm\n{\narguments\n{\n}\ncontrols\n{\n}\n};\n\n"
             "value handler_value :\n  2;\n");
  ASSERT_NO_FATAL_FAILURE(mergeWithLineMap(tree));
  const std::string merged = tree.read("app.uil");
  ASSERT_EQ(0u, merged.find("module m\n!UIL_F_BEG 'forms.uil'\nvalue top_value : 1;\n"
                            "value h1_handler_value : 2;\n"))
      << merged;
  const std::string map = tree.read("app.linemap");
  EXPECT_EQ(0u, map.find("fendro-linemap 1\n1 1 1 main.uil\n2 2 0 main.uil\n3 1 0 forms.uil\n"
                         "4 11 0 h.uil\n5 1 0 forms.uil\n"))
      << map;
}
