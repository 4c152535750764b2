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

#include "files/includePath.h"
#include "generator/errors/missingSource.h"
#include "generator/generatorRunForTests.h"
#include "generator/morvexParser.h"
#include "tests/support/goldenCase.h"
#include "tests/support/tempTree.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCaseRoot = fs::path(FENDRO_SOURCE_DIR) / "generator" / "testdata";

std::vector<std::string> temporaryFilesIn(const std::string& directory) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(directory)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("fendrotmp", 0) == 0) {
      found.push_back(name);
    }
  }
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

  std::string temporaryName;
  bool generated = false;
  int status = 0;
  std::string missing;
  testing::internal::CaptureStdout();
  try {
    status = runGeneratorForTests("main.uil", directories, temporaryName, generated);
  } catch (const uilMissingSource& error) {
    missing = error.name() + "\n";
  }
  std::string out = testing::internal::GetCapturedStdout();
  std::map<std::string, std::string> files;
  if (generated) {
    // The file is made in the working directory, readable by its owner only.
    EXPECT_EQ(0u, temporaryName.rfind("./fendrotmp", 0)) << temporaryName;
    EXPECT_EQ(fs::perms::owner_read | fs::perms::owner_write,
              fs::status(temporaryName).permissions());
    files["generated.uil"] = readWholeFile(temporaryName);
    std::remove(temporaryName.c_str());
  } else {
    EXPECT_EQ("", temporaryName);
  }
  EXPECT_THAT(temporaryFilesIn(tree.path()), testing::IsEmpty());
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

TEST(runFormHandlerGenerator, fallsBackToTheTemporaryDirectory) {
  tempTree tree;
  tree.write("src/main.uil", kSmallSource);
  tree.write("src/forms.uil", kSmallForms);
  tree.write("tmp/.keep", "");
  const char* previous = std::getenv("TMPDIR");
  std::string saved = previous ? previous : "";
  ::setenv("TMPDIR", tree.at("tmp").c_str(), 1);
  std::string temporaryName;
  bool generated = false;
  int status;
  {
    // Nothing can be created in /proc, not even by root.
    inDirectory here("/proc");
    status =
        runGeneratorForTests(tree.at("src/main.uil"), {tree.at("src")}, temporaryName, generated);
  }
  if (previous) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  EXPECT_EQ(0, status);
  EXPECT_TRUE(generated);
  EXPECT_EQ(0u, temporaryName.rfind(tree.at("tmp/fendrotmp"), 0)) << temporaryName;
  EXPECT_NE(std::string::npos, readWholeFile(temporaryName).find("object h1:user_defined"));
}

// The generated file is written through the descriptor that made it, never
// by name: here the name is a link to another file by the time the run
// writes, and that file must stay as it is. Every file read is reported.
TEST(runFormHandlerGenerator, writesOnlyThroughTheDescriptorItWasGiven) {
  tempTree tree;
  tree.write("main.uil", kSmallSource);
  tree.write("forms.uil", kSmallForms);
  tree.write("victim.uil", "keep me\n");
  inDirectory here(tree.path());
  int made = -1;
  std::vector<std::string> read;
  generatorRunHooks hooks;
  hooks.makeGeneratedFile = [&](std::string& name) {
    name = tree.at("fendrotmpswapped");
    made = ::open(tree.at("private").c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ::unlink(tree.at("private").c_str());
    ::symlink(tree.at("victim.uil").c_str(), name.c_str());
    return made;
  };
  hooks.reading.observer = [&](const sourceVisit& visit) { read.push_back(visit.path); };
  bool generated = false;
  sourceForTests source("main.uil");
  ASSERT_EQ(0, runFormHandlerGenerator(source.source, hooks, generated));
  EXPECT_TRUE(generated);
  const int descriptor = made;
  EXPECT_EQ("keep me\n", tree.read("victim.uil"));
  EXPECT_EQ((std::vector<std::string>{"main.uil", "forms.uil"}), read);
  std::string written(4096, '\0');
  ssize_t size = ::pread(descriptor, written.data(), written.size(), 0);
  ASSERT_GT(size, 0);
  written.resize(static_cast<std::size_t>(size));
  EXPECT_NE(std::string::npos, written.find("object h1:user_defined procedure")) << written;
  ::close(descriptor);
}

// In a child process: files may grow to 1 byte, so the first line of the
// output cannot be written (nor a captured stream: the banner goes to the
// real standard output). What the run did comes back as the exit status,
// one bit per check.
void runWithTinyFileLimit() {
  ::signal(SIGXFSZ, SIG_IGN);
  rlimit limit{1, 1};
  ::setrlimit(RLIMIT_FSIZE, &limit);
  std::string temporaryName;
  bool generated = true;
  int status = runGeneratorForTests("main.uil", {}, temporaryName, generated);
  bool clean = temporaryFilesIn(".").empty() && temporaryName.empty() && !generated;
  std::exit((status == -1 ? 1 : 0) | (clean ? 2 : 0));
}

TEST(runFormHandlerGenerator, aFailedWriteIsAFailureAndLeavesNoFile) {
  tempTree tree;
  tree.write("main.uil", kSmallSource);
  tree.write("forms.uil", kSmallForms);
  inDirectory here(tree.path());
  EXPECT_EXIT(runWithTinyFileLimit(), testing::ExitedWithCode(3), "");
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
