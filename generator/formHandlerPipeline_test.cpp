// Generator runs on the fixture trees of generator/testdata/, and the test
// that picks out form-handler sources.
//
// Each case folder is a golden case (tests/support/goldenCase.h); see
// generatesExactly for what its run is.
#include "generator/formHandlerPipeline.h"

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <vector>

#include "adapters/calRunArena.h"
#include "files/includePath.h"
#include "generator/errors/missingSource.h"
#include "generator/generatorRunForTests.h"
#include "generator/morvexParser.h"
#include "tests/support/goldenCase.h"
#include "tests/support/tempTree.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCaseRoot = fs::path(FENDRO_SOURCE_DIR) / "generator" / "testdata";

// The names in a folder and below it, sorted.
std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    found.push_back(fs::relative(entry.path(), directory).string());
  }
  std::sort(found.begin(), found.end());
  return found;
}

// Runs the body in another working directory and comes back.
class inDirectory {
 public:
  explicit inDirectory(const std::string& directory) : previous_(fs::current_path()) {
    fs::current_path(directory);
  }
  ~inDirectory() { fs::current_path(previous_); }

 private:
  fs::path previous_;
};

class generatorCase : public testing::TestWithParam<std::string> {};

// A generator fixture is a golden case whose run is the generator on its
// main.uil, with the -I directories of its "include_dirs". It produces its
// "stdout", its "status" when not 0, the name in "missing" when it stops at
// a handler file found nowhere, and the generated file as
// expected/generated.uil.
TEST_P(generatorCase, generatesExactly) {
  const goldenCase golden(kCaseRoot / GetParam());
  SCOPED_TRACE(golden.text("README"));
  tempTree tree;
  golden.copyInputTo(tree.path());
  inDirectory here(tree.path());
  const std::vector<std::string> directories = golden.lines("include_dirs");

  const std::vector<std::string> before = namesIn(tree.path());
  std::string text;
  bool generated = false;
  int status = 0;
  std::string missing;
  testing::internal::CaptureStdout();
  try {
    status = runGeneratorForTests("main.uil", directories, text, generated);
  } catch (const uilMissingSource& error) {
    missing = error.name() + "\n";
  }
  std::string out = testing::internal::GetCapturedStdout();
  std::map<std::string, std::string> files;
  if (generated) {
    files["generated.uil"] = text;
  } else {
    EXPECT_EQ("", text);
  }
  // The run makes no file of its own.
  EXPECT_EQ(before, namesIn(tree.path()));
  golden.expect({{"stdout", out},
                 {"status", status == 0 ? "" : std::to_string(status) + "\n"},
                 {"missing", missing}},
                files);
}

INSTANTIATE_TEST_SUITE_P(testdata, generatorCase, testing::ValuesIn(goldenCaseNames(kCaseRoot)),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

// ---- Where the output goes -------------------------------------------------------------

const std::string kSmallSource =
    "object h1 : QarnFormHandler\n{\narguments\n{\nhandler_title = \"f\";\n"
    "handler_reference = \"forms.uil\";\n}\n};\n";
const std::string kSmallForms =
    "object f : QarnForm\n{\narguments\n{\n}\ncontrols\n{\nuser_defined a;\n}\n};\n";

// The text comes in blocks that each end with a line end; the include
// lines that end it come after the run's arena is gone (the tree with it),
// so that whatever the taker does with them does not meet the tree. Every
// file read is reported.
TEST(runFormHandlerGenerator, handsTheTextOverInBlocksTheIncludeLinesAfterTheTree) {
  tempTree tree;
  tree.write("main.uil", kSmallSource + "include file 'decl.uil.h';\n");
  tree.write("forms.uil", kSmallForms);
  inDirectory here(tree.path());
  struct block {
    std::string text;
    bool arenaGone;
  };
  std::vector<block> blocks;
  std::vector<std::string> read;
  generatorRunHooks hooks;
  hooks.takeGenerated = [&](const generatedBlock& generated) {
    blocks.push_back({std::string(generated.text), calRunArena::current() == nullptr});
    return true;
  };
  hooks.reading.observer = [&](const sourceVisit& visit) { read.push_back(visit.path); };
  bool generated = false;
  sourceForTests source("main.uil");
  ASSERT_EQ(0, runFormHandlerGenerator(source.source, hooks, generated));
  EXPECT_TRUE(generated);
  EXPECT_EQ((std::vector<std::string>{"main.uil", "forms.uil"}), read);
  std::string text;
  for (const block& b : blocks) {
    ASSERT_FALSE(b.text.empty());
    EXPECT_EQ('\n', b.text.back());
    if (b.text.find("include file") != std::string::npos) {
      EXPECT_TRUE(b.arenaGone);
    }
    text += b.text;
  }
  EXPECT_NE(std::string::npos, text.find("object h1:user_defined procedure")) << text;
  EXPECT_EQ("include file 'decl.uil.h';\n", text.substr(text.rfind("include")));
}

// A taker that refuses a block gets no other: the run ends normally, and
// nothing counts as generated. The text here is several blocks long.
TEST(runFormHandlerGenerator, aRefusedBlockEndsTheWriting) {
  tempTree tree;
  std::string forms =
      "object f : QarnForm\n{\narguments\n{\n}\ncontrols\n{\nuser_defined a0;\n}\n};\n";
  std::string atoms;
  for (int i = 0; i < 12000; ++i) {
    atoms += "object a" + std::to_string(i) + " : QarnLabel\n{\narguments\n{\natom_text = \"" +
             std::string(60, 't') + "\";\n}\n};\n";
  }
  tree.write("main.uil",
             "object h1 : QarnFormHandler\n{\narguments\n{\nhandler_title = \"f\";\n"
             "handler_reference = \"forms.uil\";\n}\n};\n" +
                 atoms);
  tree.write("forms.uil", forms);
  inDirectory here(tree.path());
  for (int refused : {0, 1}) {
    SCOPED_TRACE(refused);
    int taken = 0;
    generatorRunHooks hooks;
    hooks.takeGenerated = [&](const generatedBlock&) { return taken++ < refused; };
    bool generated = true;
    sourceForTests source("main.uil");
    EXPECT_EQ(0, runFormHandlerGenerator(source.source, hooks, generated));
    EXPECT_FALSE(generated);
    EXPECT_EQ(refused + 1, taken);
  }
}

TEST(morvexParser, writesToOutPrefixedSourceWithoutAName) {
  tempTree tree;
  tree.write("dir/handlers.uil", kSmallSource);
  tree.write("forms.uil", kSmallForms);
  inDirectory here(tree.path());
  sourceForTests source("dir/handlers.uil");
  morvexParser parser(source.source, treeReading());
  parser.readSourceTree();
  ASSERT_TRUE(parser.hasHandlers());
  // The prefix goes in front of the whole path: without an OUT_dir folder
  // there is nowhere to write.
  EXPECT_FALSE(parser.write(std::nullopt));
  tree.write("OUT_dir/.keep", "");
  EXPECT_TRUE(parser.write(std::nullopt));
  // Unresolved, the handler writes nothing: only the two "!" lines.
  EXPECT_EQ("!\n!\n", tree.read("OUT_dir/handlers.uil"));
}
// ---- Picking out form-handler sources --------------------------------------------

struct mentionCase {
  const char* what;
  std::string text;
  bool holds;
};

std::vector<mentionCase> mentionCases() {
  const std::string line138(138, 'x');
  return {
      {"empty", "", false},
      {"in a header", "object h1 : QarnFormHandler\n", true},
      {"in a comment", "! QarnFormHandler is not used here\n", true},
      {"on the last line, without a line end", "a\nb QarnFormHandler", true},
      {"case matters", "qarnformhandler\n", false},
      {"other classes only", "object f : QarnForm\nobject g : QarnGroup\n", false},
      // The pieces of an over-long line are 139 characters: a word across
      // the boundary is in neither piece.
      {"split by the piece boundary", line138 + "QarnFormHandler\n", false},
      {"inside the second piece", std::string(139, 'x') + "QarnFormHandler\n", true},
      {"after a NUL byte", std::string("a\0b QarnFormHandler\n", 20), true},
      {"split, then whole in the third piece",
       line138 + "QarnFormHandler" + std::string(130, 'y') + "QarnFormHandler\n", true},
      {"split, then whole on the next line", line138 + "QarnFormHandler\nQarnFormHandler\n", true},
      {"split on two lines", line138 + "QarnFormHandler\n" + line138 + "QarnFormHandler", false},
      {"a line of 139 then a new piece", std::string(139, 'x') + "\nQarnFormHandler", true},
  };
}

// The test read the plain way: piece by piece, each piece searched alone.
bool mentionedPieceByPiece(const std::string& text) {
  std::string piece;
  for (char c : text) {
    piece.push_back(c);
    if (c == '\n' || piece.size() == 139) {
      if (piece.find("QarnFormHandler") != std::string::npos) {
        return true;
      }
      piece.clear();
    }
  }
  return piece.find("QarnFormHandler") != std::string::npos;
}

TEST(isFormHandler, theWholeTextSearchAgreesWithPieceByPiece) {
  for (const mentionCase& c : mentionCases()) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.holds, mentionedPieceByPiece(c.text));
    EXPECT_EQ(c.holds, isFormHandlerText(c.text.data(), c.text.size()));
  }
}

}  // namespace
