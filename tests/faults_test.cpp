// The launcher under faults and hostile input: every failure is one clear
// message on standard error and status 255, never a crash or the success
// report, and no output where there was none.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace {

class faultsTest : public testing::Test {
 protected:
  processResult merge(std::vector<std::string> args) {
    args.insert(args.begin(), FENDRO_LAUNCHER);
    processOptions options;
    options.directory = tree_.path();
    return runProcess(args, options);
  }

  void expectFailure(const processResult& r, const std::string& message) {
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(message, r.err);
    EXPECT_EQ(std::string::npos, r.out.find("the results are in"));
  }

  tempTree tree_;
};

TEST_F(faultsTest, includeNameThatIsADirectoryIsNotFound) {
  tree_.write("sub/x.uil", "value x : 1;\n");
  tree_.write("main.uil", "value a : 1;\ninclude file 'sub';\n");
  processResult r = merge({"main.uil", "out.uil"});
  expectFailure(r, "\nERROR : file sub not found\n\n");
  EXPECT_FALSE(tree_.exists("out.uil"));
}

TEST_F(faultsTest, includeThatCannotBeRead) {
  if (geteuid() == 0) {
    // Permissions do not stop root; this file opens and then fails to read.
    tree_.write("main.uil", "include file '/proc/self/mem';\n");
    expectFailure(merge({"main.uil", "out.uil"}),
                  "\nERROR : Unable to read file /proc/self/mem\n\n");
  } else {
    tree_.write("locked.uil", "value l : 1;\n");
    chmod(tree_.at("locked.uil").c_str(), 0);
    tree_.write("main.uil", "include file 'locked.uil';\n");
    expectFailure(merge({"main.uil", "out.uil"}),
                  "\nERROR : file locked.uil cannot be opened: Permission denied\n\n");
  }
}

TEST_F(faultsTest, veryLongNamesAndPaths) {
  // No buffer limits a name given on the command line.
  std::string longName(10000, 'n');
  expectFailure(merge({longName, "out.uil", "1"}), "\nERROR : file " + longName + " not found\n\n");
  // In a statement the name ends with the piece, at 139 characters.
  tree_.write("main.uil", "include file '" + longName + "';\n");
  processResult r = merge({"main.uil", "out.uil"});
  EXPECT_TRUE(r.err == "\nERROR : file " + std::string(125, 'n') + " not found\n\n")
      << r.err.size();
  // a long -I directory that exists, and a long path through it
  std::string deep;
  for (int i = 0; i < 15; ++i) {
    deep += std::string(200, 'd') + "/";
  }
  tree_.write(deep + "x.uil", "value deep : 1;\n");
  tree_.write("main.uil", "include file 'x.uil';\n");
  r = merge({"-I" + tree_.at(deep), "main.uil", "out.uil"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("!UIL_F_BEG 'x.uil'\nvalue deep : 1;\n!UIL_F_END\n!UIL_F_END\nend module;\n",
            tree_.read("out.uil"));
}

TEST_F(faultsTest, namesWithDotsSlashesColonsAndHighBytes) {
  tree_.write("lib/a.uil", "value a : 1;\n");
  tree_.write("lib/\xc3\xa9t\xc3\xa9.uil", "value e : 1;\n");
  tree_.write("top/main.uil",
              "include file '../lib/a.uil';\n"
              "include file '" +
                  tree_.at("lib/a.uil") +
                  "';\n"
                  "include file '..:lib:a.uil';\n"
                  "include file '../lib/\xc3\xa9t\xc3\xa9.uil';\n"
                  "include file 'ctl\x01.uil';\n");
  processOptions options;
  options.directory = tree_.at("top");
  processResult r = runProcess({FENDRO_LAUNCHER, "main.uil", "out.uil"}, options);
  // "..:lib:a.uil" becomes "../lib:a.uil": only the first colon from the
  // third character on is a separator
  EXPECT_EQ(255, r.status);
  EXPECT_EQ("\nERROR : file ..:lib:a.uil not found\n\n", r.err);
  EXPECT_FALSE(tree_.exists("top/out.uil"));
  // Without that one, the others merge, each under the name as written.
  tree_.write("top/main.uil",
              "include file '../lib/a.uil';\n"
              "include file '" +
                  tree_.at("lib/a.uil") +
                  "';\n"
                  "include file '../lib/\xc3\xa9t\xc3\xa9.uil';\n");
  r = runProcess({FENDRO_LAUNCHER, "main.uil", "out.uil"}, options);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ(
      "!UIL_F_BEG '../lib/a.uil'\nvalue a : 1;\n!UIL_F_END\n!UIL_F_BEG '" + tree_.at("lib/a.uil") +
          "'\nvalue a : 1;\n!UIL_F_END\n!UIL_F_BEG "
          "'../lib/\xc3\xa9t\xc3\xa9.uil'\nvalue e : 1;\n!UIL_F_END\n!UIL_F_END\nend module;\n",
      tree_.read("top/out.uil"));
}

TEST_F(faultsTest, controlCharactersAndHighBytesInKbvNames) {
  // Trailing control characters leave a word; bytes above 127 stay.
  tree_.write("x\xe9.kbv", "value x : 1;\n");
  tree_.write("main.kbv", "INCLUDE x\xe9.kbv\x01\x02\r\n");
  processResult r = merge({"main.kbv", "out.kbv"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_EQ("value x : 1;\n", tree_.read("out.kbv"));
}

// A chain of includes n0.uil -> n1.uil -> ...: 200 levels merge, one more
// ends the run naming the file that would be level 201.
TEST_F(faultsTest, includeNestingStopsAfter200Levels) {
  auto chain = [&](int levels) {
    for (int i = 0; i < levels; ++i) {
      std::string next =
          i + 1 < levels ? "include file 'n" + std::to_string(i + 1) + ".uil';\n" : "";
      tree_.write("n" + std::to_string(i) + ".uil",
                  "value v" + std::to_string(i) + " : " + std::to_string(i) + ";\n" + next);
    }
  };
  chain(200);
  processResult r = merge({"n0.uil", "out.uil"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string out = tree_.read("out.uil");
  EXPECT_NE(std::string::npos, out.find("!UIL_F_BEG 'n199.uil'\nvalue v199 : 199;\n!UIL_F_END\n"));
  chain(201);
  r = merge({"n0.uil", "out201.uil"});
  expectFailure(r, "\nERROR : include nesting deeper than 200 levels at file n200.uil\n\n");
  EXPECT_FALSE(tree_.exists("out201.uil"));
}

TEST_F(faultsTest, outputThatIsADirectory) {
  tree_.write("main.uil", "value a : 1;\n");
  tree_.write("outdir/keep", "");
  expectFailure(merge({"main.uil", "outdir"}), "\nERROR : Unable to open output file outdir\n\n");
}

// Memory refused inside the generator, at several points of its run: one
// clear message, status 255, no scratch file, and the earlier output
// as it was. The source holds enough atoms that every budget below lies
// short of what the run needs.
TEST_F(faultsTest, memoryRefusedInsideTheGenerator) {
  tree_.write("top.uil", "module top\ninclude file 'plain.uil';\ninclude file 'forms.uil';\n");
  tree_.write("plain.uil", "value plain : 1;\n");
  std::string forms;
  for (int i = 0; i < 120; ++i) {
    forms += "object atom_number_" + std::to_string(i) +
             " : QarnLabel\n{\n    arguments\n    {\n"
             "        atom_id = " +
             std::to_string(i) + ";\n    }\n};\n";
  }
  forms +=
      "object h1 : QarnFormHandler\n{\n    arguments\n    {\n"
      "        handler_title = \"t\";\n        handler_reference = \"h.uil\";\n    }\n};\n";
  tree_.write("forms.uil", forms);
  tree_.write("h.uil",
              "object t : QarnForm\n{\n    arguments\n    {\n    }\n    controls\n    {\n"
              "    }\n};\n");
  tree_.write("out.uil", "earlier\n");
  for (int budget : {1, 200, 1000, 2000, 3000}) {
    SCOPED_TRACE(budget);
    processOptions options;
    options.directory = tree_.path();
    processResult r =
        runProcess({FENDRO_LIMITED_HOST, std::to_string(budget), "top.uil", "out.uil"}, options);
    expectFailure(r, "\nERROR : Unable to Allocate Memory in UIL Preprocessing of forms.uil\n");
    EXPECT_EQ("earlier\n", tree_.read("out.uil"));
    for (const auto& entry : std::filesystem::directory_iterator(tree_.path())) {
      EXPECT_EQ(std::string::npos, entry.path().filename().string().find(".fendro"))
          << entry.path();
    }
  }
  // With room enough the same tree merges.
  processOptions options;
  options.directory = tree_.path();
  processResult r = runProcess({FENDRO_LIMITED_HOST, "10000000", "top.uil", "out.uil"}, options);
  EXPECT_EQ(0, r.status) << r.err;
}

}  // namespace
