// The launcher never destroys a file: a file the run reads is never its
// output, the output name is replaced only by a complete merge, and a run
// that fails or is interrupted leaves every file as it found it, with no
// scratch file behind. Each case compares every byte of the folder before
// and after.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace fs = std::filesystem;

namespace {

// Every entry of the folder: a file's bytes, a link's target, a folder.
using folderState = std::map<std::string, std::string>;

folderState stateOf(const std::string& root) {
  folderState state;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string relative = fs::relative(entry.path(), root).string();
    if (entry.is_symlink()) {
      state[relative] = "link to " + fs::read_symlink(entry.path()).string();
    } else if (entry.is_regular_file()) {
      state[relative] = readWholeFile(entry.path().string());
    } else if (entry.is_directory()) {
      state[relative] = "folder";
    } else {
      state[relative] = "special file";
    }
  }
  return state;
}

// Names the run makes for itself: the unfinished output, dependency file
// and line map.
std::vector<std::string> scratchFilesIn(const std::string& root) {
  std::vector<std::string> found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    std::string name = entry.path().filename().string();
    if (name.find(".fendro") != std::string::npos) {
      found.push_back(name);
    }
  }
  return found;
}

const std::string kHandlerSource =
    "object h1 : QarnFormHandler\n{\narguments\n{\nhandler_title = \"f\";\n"
    "handler_reference = \"outer.uil\";\n}\n};\n";
const std::string kHandlerFile =
    "object f : QarnForm\n{\narguments\n{\n}\ncontrols\n{\nuser_defined a;\n}\n};\n"
    "object a : QarnLabel\n{\narguments\n{\n}\n};\n";

class safetyTest : public testing::Test {
 protected:
  void SetUp() override {
    tree_.write("a.uil", "module a\ninclude file 'b.uil';\nvalue a : 1;\n");
    tree_.write("b.uil", "value b : 2;\n");
    tree_.write("a.kbv", "value a : 1;\nINCLUDE b.uil\n");
    tree_.write("top.uil", "include file 'forms.uil';\n");
    tree_.write("forms.uil", kHandlerSource);
    tree_.write("outer.uil", kHandlerFile);
    tree_.write("old.uil", "the output of an earlier run\n");
    tree_.write("uil/x.uil", "value x : 3;\n");
  }

  processResult run(std::vector<std::string> args, processOptions options = {}) {
    args.insert(args.begin(), FENDRO_LAUNCHER);
    options.directory = tree_.path();
    return runProcess(args, options);
  }

  // The run fails with exactly this message and changes nothing.
  void expectRefused(const std::vector<std::string>& args, const std::string& message,
                     processOptions options = {}) {
    folderState before = stateOf(tree_.path());
    processResult r = run(args, options);
    EXPECT_EQ(255, r.status);
    EXPECT_EQ(message, r.err);
    EXPECT_EQ(std::string::npos, r.out.find("the results are in"));
    EXPECT_EQ(before, stateOf(tree_.path()));
    EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
  }

  tempTree tree_;
};

TEST_F(safetyTest, aFileTheRunReadsIsNeverItsOutput) {
  fs::create_symlink("a.uil", tree_.at("link.uil"));
  fs::create_hard_link(tree_.at("a.uil"), tree_.at("hard.uil"));
  fs::create_symlink("b.uil", tree_.at("blink.uil"));
  struct sameFile {
    std::vector<std::string> args;
    std::string message;
  };
  const sameFile cases[] = {
      {{"a.uil", "a.uil"}, "\nERROR : output file a.uil is the input file a.uil\n\n"},
      {{"a.uil", "./a.uil"}, "\nERROR : output file ./a.uil is the input file a.uil\n\n"},
      {{"./a.uil", "link.uil"}, "\nERROR : output file link.uil is the input file ./a.uil\n\n"},
      {{"a.uil", "hard.uil"}, "\nERROR : output file hard.uil is the input file a.uil\n\n"},
      {{"a.kbv", "a.kbv"}, "\nERROR : output file a.kbv is the input file a.kbv\n\n"},
      {{"a.uil", "b.uil"}, "\nERROR : output file b.uil is the included file b.uil\n\n"},
      {{"a.uil", "blink.uil"}, "\nERROR : output file blink.uil is the included file b.uil\n\n"},
      {{"a.kbv", "b.uil"}, "\nERROR : output file b.uil is the included file b.uil\n\n"},
      {{"top.uil", "outer.uil"},
       "\nERROR : output file outer.uil is the handler file outer.uil\n\n"},
      {{"top.uil", "forms.uil"},
       "\nERROR : output file forms.uil is the included file forms.uil\n\n"},
      // "-I dir" is no option here: "-I" alone adds an empty directory, the
      // folder uil is the input, and a.uil would be the output.
      {{"-I", "uil", "a.uil", "out.uil"}, "\nERROR : file uil not found\n\n"},
  };
  for (const sameFile& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    expectRefused(c.args, c.message);
  }
}

TEST_F(safetyTest, aFailedRunLeavesTheOutputAsItWas) {
  tree_.write("broken.uil", "value x : 1;\ninclude file 'missing.uil';\n");
  tree_.write("bad.uil", "include file 'badforms.uil';\n");
  tree_.write("badforms.uil",
              "object h1 : QarnFormHandler\n{\narguments\n{\n"
              "handler_title = \"f\";\nhandler_reference = \"nowhere.uil\";\n}\n};\n");
  fs::create_symlink("old.uil", tree_.at("oldlink.uil"));
  expectRefused({"missing.uil", "old.uil", "1"}, "\nERROR : file missing.uil not found\n\n");
  expectRefused({"broken.uil", "old.uil"}, "\nERROR : file missing.uil not found\n\n");
  expectRefused({"broken.uil", "oldlink.uil"}, "\nERROR : file missing.uil not found\n\n");
  expectRefused({"bad.uil", "old.uil"}, "\nERROR : file nowhere.uil not found\n\n");
  // and a name that did not exist before still does not
  expectRefused({"broken.uil", "new.uil"}, "\nERROR : file missing.uil not found\n\n");
}

TEST_F(safetyTest, theOutputIsReplacedWholeKeepingItsModeAndLink) {
  const std::string merged =
      "module a\n!UIL_F_BEG 'b.uil'\nvalue b : 2;\n!UIL_F_END\nvalue a : 1;\n!UIL_F_END\n"
      "end module;\n";
  chmod(tree_.at("old.uil").c_str(), 0640);
  ASSERT_EQ(0, run({"a.uil", "old.uil"}).status);
  EXPECT_EQ(merged, tree_.read("old.uil"));
  EXPECT_EQ(fs::perms(0640), fs::status(tree_.at("old.uil")).permissions());

  // A link keeps pointing where it did; the file it points to is replaced.
  tree_.write("real/target.uil", "earlier\n");
  fs::create_symlink("real/target.uil", tree_.at("out.uil"));
  ASSERT_EQ(0, run({"a.uil", "out.uil"}).status);
  EXPECT_TRUE(fs::is_symlink(tree_.at("out.uil")));
  EXPECT_EQ(merged, tree_.read("real/target.uil"));

  // A new file gets the usual mode of a new file.
  mode_t mask = umask(022);
  ASSERT_EQ(0, run({"a.uil", "fresh.uil"}).status);
  umask(mask);
  EXPECT_EQ(fs::perms(0644), fs::status(tree_.at("fresh.uil")).permissions());
  EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());

  // What is not a regular file is written as it stands.
  processResult r = run({"a.uil", "/dev/null"});
  EXPECT_EQ(0, r.status) << r.err;
}

TEST_F(safetyTest, endlessAndOversizedInputs) {
  tree_.write("zero.uil", "value a : 1;\ninclude file '/dev/zero';\n");
  expectRefused({"zero.uil", "old.uil"},
                "\nERROR : file /dev/zero is not a regular file and holds more than 64 MB\n\n");
  if (getenv("FENDRO_LAUNCHER_WRAPPER") != nullptr) {
    return;  // a checker under the launcher needs more address space than the limit below
  }
#if defined(__SANITIZE_ADDRESS__)
  return;  // the sanitizer's shadow memory does not fit under an address-space limit
#endif
  processOptions limited;
  limited.limits.push_back({RLIMIT_AS, rlim_t{60} << 20});
  expectRefused({"zero.uil", "old.uil"},
                "\nERROR : Unable to Allocate Memory while merging file /dev/zero\n\n", limited);
}

// Under a limit of the system the run ends with a message that says what
// ran out and where, and changes nothing. The reading buffers stay small at
// every nesting level: a file of megabytes that includes itself reaches the
// nesting guard in a small address space.
TEST_F(safetyTest, aLimitEndsTheRunWithWhatRanOut) {
  if (getenv("FENDRO_LAUNCHER_WRAPPER") != nullptr) {
    return;  // a checker under the launcher needs more descriptors and address space
  }
  std::string selfIncluding = "INCLUDE self.kbv\n";
  while (selfIncluding.size() < (std::size_t{4} << 20)) {
    selfIncluding += "value v" + std::to_string(selfIncluding.size()) + " : 1;\n";
  }
  tree_.write("self.kbv", selfIncluding);
  // A map of many records on a long path: far larger than the merge needs.
  std::string deep;
  for (int i = 0; i < 15; ++i) {
    deep += std::string(200, 'd') + "/";
  }
  std::string manyRecords;
  for (int i = 0; i < 20000; ++i) {
    manyRecords += "INCLUDE x.kbv\nvalue t : 1;\n";
  }
  tree_.write(deep + "top.kbv", manyRecords);
  tree_.write(deep + "x.kbv", "value x : 1;\n");
  struct limited {
    const char* what;
    int resource;
    rlim_t limit;
    std::vector<std::string> args;
    std::vector<std::string> environment;
    std::string message;
  };
  const limited cases[] = {
      // Two beyond the standard streams for the output (the file it
      // replaces, held open for its identity, and its scratch file): the
      // input is the open that fails.
      {"descriptors",
       RLIMIT_NOFILE,
       5,
       {"a.uil", "old.uil"},
       {},
       "\nERROR : file a.uil cannot be opened: Too many open files\n\n"},
      {"address space, nesting",
       RLIMIT_AS,
       rlim_t{60} << 20,
       {"self.kbv", "old.uil", "2"},
       {},
       "\nERROR : include nesting deeper than 200 levels at file self.kbv\n\n"},
      {"address space, line map",
       RLIMIT_AS,
       rlim_t{60} << 20,
       {"-I" + deep, deep + "top.kbv", "old.uil", "2"},
       {"FENDRO_LINEMAP=map"},
       "\nERROR : Unable to Allocate Memory while writing the line map map\n\n"},
  };
  for (const limited& c : cases) {
    SCOPED_TRACE(c.what);
#if defined(__SANITIZE_ADDRESS__)
    if (c.resource == RLIMIT_AS) {
      continue;  // the sanitizer's shadow memory does not fit under an address-space limit
    }
#endif
    processOptions options;
    options.limits.push_back({c.resource, c.limit});
    options.environment = c.environment;
    expectRefused(c.args, c.message, options);
  }
}

TEST_F(safetyTest, aFileSizeLimitIsAWriteFailure) {
  std::string big;
  for (int i = 0; i < 2000; ++i) {
    big += "value v" + std::to_string(i) + " : " + std::to_string(i) + ";\n";
  }
  tree_.write("big.uil", big);
  processOptions limited;
  limited.limits.push_back({RLIMIT_FSIZE, rlim_t{4096}});
  expectRefused({"big.uil", "old.uil"}, "\nERROR : Unable to write output file old.uil\n\n",
                limited);
}

// Every signal whose default action ends the process (and that can come
// from outside), sent while the run waits on a named pipe that nobody
// writes: in the copy of generated text (whose include line names the
// pipe) and while the generator reads its handler files (one of which is
// the pipe). The run removes its scratch files and dies by the signal.
TEST_F(safetyTest, anInterruptRemovesEveryScratchFile) {
  ASSERT_EQ(0, mkfifo(tree_.at("pipe.uil").c_str(), 0600));
  tree_.write("waitcopy.uil", "include file 'wforms.uil';\n");
  tree_.write("wforms.uil", kHandlerSource + "include file 'pipe.uil';\n");
  tree_.write("waitgen.uil", "include file 'gforms.uil';\n");
  tree_.write("gforms.uil",
              "object h1 : QarnFormHandler\n{\narguments\n{\n"
              "handler_title = \"f\";\nhandler_reference = \"pipe.uil\";\n}\n};\n");
  struct waitingRun {
    const char* input;
    std::size_t scratchFiles;  // made before the run waits
  };
  const waitingRun runs[] = {{"waitcopy.uil", 3}, {"waitgen.uil", 3}};
  const int signals[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                         SIGUSR2, SIGIO,   SIGVTALRM, SIGPROF, SIGXCPU, SIGTRAP, SIGABRT};
  for (const waitingRun& c : runs) {
    for (int signal : signals) {
      if (signal == SIGTRAP && getenv("FENDRO_LAUNCHER_WRAPPER") != nullptr) {
        continue;  // valgrind, the checker, has been seen to keep a SIGTRAP for itself and hang
      }
      SCOPED_TRACE(std::string(c.input) + " " + strsignal(signal));
      folderState before = stateOf(tree_.path());
      bool sawScratch = false;
      processOptions options;
      options.timeoutSeconds = 120;
      options.environment = {"FENDRO_DEPFILE=app.d", "FENDRO_LINEMAP=app.map"};
      options.limits.push_back({RLIMIT_CORE, 0});
      options.whileRunning = [&](pid_t child) {
        if (scratchFilesIn(tree_.path()).size() < c.scratchFiles) {
          return false;
        }
        sawScratch = true;
        // Let the run reach the pipe before it is interrupted.
        usleep(100 * 1000);
        kill(child, signal);
        return true;
      };
      processResult r = run({c.input, "old.uil"}, options);
      EXPECT_TRUE(sawScratch);
      EXPECT_EQ(signal, r.signal) << r.err;
      EXPECT_EQ(128 + signal, r.status);
      EXPECT_EQ(before, stateOf(tree_.path()));
      EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
    }
  }
}

TEST_F(safetyTest, aClosedPipeOnStandardOutputRemovesEveryScratchFile) {
  std::string top = "module many\ninclude file 'forms.uil';\n";
  for (int i = 0; i < 400; ++i) {
    tree_.write("many/f" + std::to_string(i) + ".uil", "value f" + std::to_string(i) + " : 1;\n");
    top += "include file 'many/f" + std::to_string(i) + ".uil';\n";
  }
  tree_.write("many.uil", top);
  folderState before = stateOf(tree_.path());
  processOptions options;
  options.outputReaderGone = true;
  processResult r = run({"many.uil", "old.uil", "1"}, options);
  EXPECT_EQ(SIGPIPE, r.signal) << r.err;
  EXPECT_EQ(before, stateOf(tree_.path()));
  EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
}

TEST_F(safetyTest, aSignalIgnoredAtTheStartStaysIgnored) {
  ASSERT_EQ(0, mkfifo(tree_.at("pipe.uil").c_str(), 0600));
  tree_.write("wait.uil", "include file 'pipe.uil';\n");
  folderState before = stateOf(tree_.path());
  processOptions options;
  options.ignoredSignals = {SIGHUP, SIGINT};
  options.whileRunning = [&](pid_t child) {
    if (scratchFilesIn(tree_.path()).empty()) {
      return false;
    }
    usleep(100 * 1000);
    kill(child, SIGHUP);
    kill(child, SIGINT);
    usleep(100 * 1000);
    kill(child, SIGTERM);
    return true;
  };
  processResult r = run({"wait.uil", "old.uil"}, options);
  EXPECT_EQ(SIGTERM, r.signal) << r.err;
  EXPECT_EQ(before, stateOf(tree_.path()));
  EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
}

// A signal at any rename of the commit step (dependency file, line map,
// output), injected by strace, finds a set that is complete: the run puts
// everything in place and succeeds.
TEST_F(safetyTest, anInterruptAtTheCommitStepFindsTheRunComplete) {
  if (getenv("FENDRO_LAUNCHER_WRAPPER") != nullptr) {
    return;  // strace under a checker would trace the checker's own calls
  }
  processOptions plain;
  plain.environment = {"FENDRO_DEPFILE=app.d", "FENDRO_LINEMAP=app.map"};
  ASSERT_EQ(0, run({"a.uil", "old.uil"}, plain).status);
  const folderState complete = stateOf(tree_.path());
  processOptions traced = plain;
  traced.directory = tree_.path();
  // The leak checker of a sanitizer build cannot run under a tracer.
  const char* sanitizer = getenv("ASAN_OPTIONS");
  traced.environment.push_back(
      "ASAN_OPTIONS=" + std::string(sanitizer != nullptr ? sanitizer : "") + ":detect_leaks=0");
  for (int renameCall = 1; renameCall <= 3; ++renameCall) {
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
      SCOPED_TRACE(std::to_string(renameCall) + " " + strsignal(signal));
      tree_.write("old.uil", "the output of an earlier run\n");
      tree_.write("app.d", "an earlier rule\n");
      tree_.write("app.map", "an earlier map\n");
      std::string inject =
          "inject=rename:signal=" + std::to_string(signal) + ":when=" + std::to_string(renameCall);
      processResult r = runProcess({"strace", "-o", "/dev/null", "-e", "trace=rename", "-e", inject,
                                    FENDRO_LAUNCHER, "a.uil", "old.uil"},
                                   traced);
      EXPECT_EQ(0, r.status) << r.err;
      EXPECT_EQ(complete, stateOf(tree_.path()));
      EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
    }
  }
}

TEST_F(safetyTest, aSideFileIsNeitherTheOutputNorTheOtherSideFile) {
  fs::create_symlink("old.uil", tree_.at("oldlink.uil"));
  tree_.write("old.d", "an earlier rule\n");
  struct clash {
    std::vector<std::string> environment;
    std::vector<std::string> args;
    std::string message;
  };
  const clash cases[] = {
      {{"FENDRO_DEPFILE=out.uil"},
       {"a.uil", "out.uil", "1"},
       "\nERROR : dependency file out.uil is a file the run reads or writes\n\n"},
      {{"FENDRO_LINEMAP=./out.uil"},
       {"a.uil", "out.uil", "1"},
       "\nERROR : line map ./out.uil is a file the run reads or writes\n\n"},
      {{"FENDRO_DEPFILE=old.uil"},
       {"a.uil", "./old.uil"},
       "\nERROR : dependency file old.uil is a file the run reads or writes\n\n"},
      {{"FENDRO_LINEMAP=oldlink.uil"},
       {"a.uil", "old.uil"},
       "\nERROR : line map oldlink.uil is a file the run reads or writes\n\n"},
      {{"FENDRO_DEPFILE=b.uil"},
       {"a.uil", "out.uil"},
       "\nERROR : dependency file b.uil is a file the run reads or writes\n\n"},
      {{"FENDRO_DEPFILE=dep.d", "FENDRO_LINEMAP=dep.d"},
       {"a.uil", "out.uil"},
       "\nERROR : line map dep.d is the dependency file dep.d\n\n"},
      {{"FENDRO_DEPFILE=old.d", "FENDRO_LINEMAP=uil/../old.d"},
       {"a.uil", "out.uil"},
       "\nERROR : line map uil/../old.d is the dependency file old.d\n\n"},
  };
  for (const clash& c : cases) {
    SCOPED_TRACE(c.environment.back());
    processOptions options;
    options.environment = c.environment;
    expectRefused(c.args, c.message, options);
  }
}

// Set on a file for the life of the object: no rename may replace it.
class immutableFlag {
 public:
  explicit immutableFlag(const std::string& path) : descriptor_(open(path.c_str(), O_RDONLY)) {
    set_ = descriptor_ >= 0 && ioctl(descriptor_, FS_IOC_GETFLAGS, &flags_) == 0 &&
           change(flags_ | FS_IMMUTABLE_FL);
  }
  ~immutableFlag() {
    if (set_) {
      change(flags_);
    }
    if (descriptor_ >= 0) {
      close(descriptor_);
    }
  }
  bool set() const { return set_; }

 private:
  bool change(int flags) { return ioctl(descriptor_, FS_IOC_SETFLAGS, &flags) == 0; }
  int descriptor_;
  int flags_ = 0;
  bool set_ = false;
};

// The side files are put in place before the output: one that cannot be
// written fails the run with the output as it was.
TEST_F(safetyTest, aSideFileThatCannotBeWrittenLeavesTheOutputAsItWas) {
  fs::create_directory(tree_.at("dep.d"));
  struct unwritable {
    std::string variable;
    std::string message;
  };
  const unwritable cases[] = {
      {"FENDRO_DEPFILE=dep.d", "\nERROR : Unable to write dependency file dep.d\n\n"},
      {"FENDRO_DEPFILE=dep.d/", "\nERROR : Unable to write dependency file dep.d/\n\n"},
      {"FENDRO_DEPFILE=nowhere/app.d",
       "\nERROR : Unable to write dependency file nowhere/app.d\n\n"},
      {"FENDRO_LINEMAP=uil", "\nERROR : Unable to write line map uil\n\n"},
  };
  for (const unwritable& c : cases) {
    SCOPED_TRACE(c.variable);
    processOptions options;
    options.environment = {c.variable};
    expectRefused({"a.uil", "old.uil"}, c.message, options);
  }
  tree_.write("old.d", "an earlier rule\n");
  immutableFlag fixed(tree_.at("old.d"));
  if (!fixed.set()) {
    GTEST_SKIP() << "the immutable flag needs root and a file system that has it";
  }
  processOptions options;
  options.environment = {"FENDRO_DEPFILE=old.d", "FENDRO_LINEMAP=new.map"};
  expectRefused({"a.uil", "old.uil"}, "\nERROR : Unable to write dependency file old.d\n\n",
                options);
}

// What /dev/stdout is, as a link of the tree: a run that wrongly replaced
// it would replace this link, never the system's.
void linkToStandardOutput(const tempTree& tree) {
  fs::create_symlink("/proc/self/fd/1", tree.at("stdout"));
}

TEST_F(safetyTest, theSideFilesFollowTheOutputsRules) {
  // A target that is not a regular file is written directly.
  linkToStandardOutput(tree_);
  struct direct {
    std::string variable;
    std::string written;
  };
  const direct cases[] = {{"FENDRO_DEPFILE=stdout", tree_.at("b.uil") + "\n"},
                          {"FENDRO_LINEMAP=stdout", "fendro-linemap"}};
  processResult r;
  for (const direct& c : cases) {
    SCOPED_TRACE(c.variable);
    processOptions toStandardOutput;
    toStandardOutput.environment = {c.variable};
    r = run({"a.uil", "out.uil"}, toStandardOutput);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_NE(std::string::npos, r.out.find(c.written)) << r.out;
    EXPECT_TRUE(fs::is_symlink(tree_.at("stdout")));
  }

  // A link is followed, and the file it points to replaced with its mode
  // and owner.
  tree_.write("real/app.d", "an earlier rule\n");
  tree_.write("app.map", "an earlier map\n");
  fs::create_symlink("real/app.d", tree_.at("app.d"));
  chmod(tree_.at("app.map").c_str(), 0600);
  bool owned = chown(tree_.at("app.map").c_str(), 4321, 4321) == 0;
  processOptions sideFiles;
  sideFiles.environment = {"FENDRO_DEPFILE=app.d", "FENDRO_LINEMAP=app.map"};
  r = run({"a.uil", "out.uil"}, sideFiles);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(fs::is_symlink(tree_.at("app.d")));
  EXPECT_NE(std::string::npos, tree_.read("real/app.d").find(tree_.at("b.uil")));
  struct stat info;
  ASSERT_EQ(0, stat(tree_.at("app.map").c_str(), &info));
  EXPECT_EQ(0600u, info.st_mode & 07777);
  if (owned) {
    EXPECT_EQ(4321u, info.st_uid);
    EXPECT_EQ(4321u, info.st_gid);
  }
  EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
}

TEST_F(safetyTest, anOutputOnAPipeIsWrittenToThePipe) {
  linkToStandardOutput(tree_);
  processResult r = run({"a.uil", "stdout"});
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_TRUE(fs::is_symlink(tree_.at("stdout")));
  EXPECT_NE(std::string::npos, r.out.find("!UIL_F_BEG 'b.uil'\nvalue b : 2;\n!UIL_F_END\n"))
      << r.out;
  EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
}

// The run's own unfinished files, reached through /dev/fd, are the output
// not yet in place: a source that is one of them is refused like the output.
TEST_F(safetyTest, aScratchFileOfTheRunIsNoSource) {
  processOptions options;
  options.environment = {"FENDRO_DEPFILE=app.d", "FENDRO_LINEMAP=app.map"};
  int refused = 0;
  for (int descriptor = 3; descriptor <= 9; ++descriptor) {
    std::string name = "/dev/fd/" + std::to_string(descriptor);
    tree_.write("fd.uil", "module a\ninclude file '" + name + "';\n");
    tree_.write("fdforms.uil", kHandlerSource + "include file '" + name + "';\n");
    tree_.write("fdgen.uil", "module a\ninclude file 'fdforms.uil';\n");
    for (const char* input : {"fd.uil", "fdgen.uil"}) {
      SCOPED_TRACE(std::string(input) + " " + name);
      folderState before = stateOf(tree_.path());
      processResult r = run({input, "old.uil"}, options);
      EXPECT_EQ(255, r.status);
      refused += r.err == "\nERROR : output file old.uil is the included file " + name + "\n\n";
      EXPECT_EQ(before, stateOf(tree_.path()));
      EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
    }
  }
  // In each case at least the held output, its scratch file and the two
  // side files' scratch files.
  EXPECT_LE(8, refused);
}

// The file the output replaces is removed while the run waits on a named
// pipe, before the generator makes its file: the freed inode number is
// never taken for the output's.
TEST_F(safetyTest, anOutputRemovedDuringTheRunIsNoSourceOfTheRun) {
  ASSERT_EQ(0, mkfifo(tree_.at("pipe.uil").c_str(), 0600));
  tree_.write("slow.uil", "include file 'pipe.uil';\ninclude file 'forms.uil';\n");
  processOptions options;
  bool removed = false;
  options.whileRunning = [&](pid_t) {
    if (scratchFilesIn(tree_.path()).empty()) {
      return false;
    }
    if (!removed) {
      removed = fs::remove(tree_.at("old.uil"));
    }
    int writer = open(tree_.at("pipe.uil").c_str(), O_WRONLY | O_NONBLOCK);
    if (writer < 0) {
      return false;  // the run has not opened the pipe yet
    }
    EXPECT_EQ(13, write(writer, "value p : 1;\n", 13));
    close(writer);
    return true;
  };
  processResult r = run({"slow.uil", "old.uil"}, options);
  EXPECT_TRUE(removed);
  EXPECT_EQ(0, r.status) << r.err;
  EXPECT_NE(std::string::npos, tree_.read("old.uil").find("object h1_a:user_defined"));
  EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
}

TEST_F(safetyTest, closedStandardDescriptorsNeverReceiveTheOutput) {
  // The allocator's banner goes to both streams at a debug level, and the
  // generator's run prints progress of its own.
  processOptions open;
  open.environment = {"VELMO_MEMORY_DEBUG_LEVEL=1"};
  ASSERT_EQ(0, run({"top.uil", "reference.uil"}, open).status);
  const std::string merged = tree_.read("reference.uil");
  ASSERT_NE(std::string::npos, merged.find("object h1_a:user_defined"));
  for (int closed : {0, 1, 2}) {
    SCOPED_TRACE(closed);
    if (closed == 2 && getenv("FENDRO_LAUNCHER_WRAPPER") != nullptr) {
      continue;  // a checker in front of the launcher cannot start without standard error
    }
    processOptions options = open;
    options.closedDescriptors = {closed};
    fs::remove(tree_.at("out.uil"));
    processResult r = run({"top.uil", "out.uil"}, options);
    EXPECT_EQ(0, r.status);
    EXPECT_EQ(merged, tree_.read("out.uil"));
    expectRefused({"missing.uil", "out.uil"},
                  closed == 2 ? "" : "\nERROR : file missing.uil not found\n\n", options);
  }
}

TEST_F(safetyTest, theErrorFollowsTheProgressInOneStream) {
  tree_.write("broken.uil", "value x : 1;\ninclude file 'missing.uil';\n");
  processOptions joined;
  joined.errorIntoOutput = true;
  processResult r = run({"broken.uil", "out.uil"}, joined);
  EXPECT_EQ(255, r.status);
  EXPECT_EQ(
      "\nfile format assumed to be uil\n\nprocessing file : broken.uil\n"
      "\nERROR : file missing.uil not found\n\n",
      r.out);
}

TEST_F(safetyTest, theEndOfInputAtAPromptIsSaid) {
  struct prompt {
    std::vector<std::string> args;
    std::string typed;
    std::string message;
  };
  const prompt cases[] = {
      {{}, "", "\nERROR : standard input ended at the prompt for the input file name\n\n"},
      {{}, "a.uil\n", "\nERROR : standard input ended at the prompt for the output file name\n\n"},
      {{"notes.txt", "out.uil"},
       "",
       "\nERROR : standard input ended at the prompt for the include format\n\n"},
      {{"notes.txt", "out.uil"},
       "  \n\n",
       "\nERROR : standard input ended at the prompt for the include format\n\n"},
      {{"notes.txt", "out.uil"}, "x\n", "\nERROR : invalid format\n\n"},
  };
  for (const prompt& c : cases) {
    SCOPED_TRACE(c.typed);
    processOptions options;
    options.input = c.typed;
    expectRefused(c.args, c.message, options);
  }
}

TEST_F(safetyTest, everyIncludedNameIsRemembered) {
  std::string top = "module many\n";
  for (int i = 0; i <= 5001; ++i) {
    tree_.write("many/f" + std::to_string(i) + ".uil", "value f" + std::to_string(i) + " : 1;\n");
    top += "include file 'many/f" + std::to_string(i) + ".uil';\n";
  }
  top += "include file 'many/f0.uil';\ninclude file 'many/f5001.uil';\n";
  tree_.write("many.uil", top);
  processResult r = run({"many.uil", "out.uil"});
  ASSERT_EQ(0, r.status) << r.err;
  std::string out = tree_.read("out.uil");
  for (const char* marker : {"!UIL_F_BEG 'many/f0.uil'\n", "!UIL_F_BEG 'many/f5001.uil'\n"}) {
    std::size_t first = out.find(marker);
    ASSERT_NE(std::string::npos, first) << marker;
    EXPECT_EQ(std::string::npos, out.find(marker, first + 1)) << marker;
  }
}

}  // namespace

namespace {

// A form-handler source that no name rule could find again: the generator
// reads the very file the merge opened and tested, never its name looked up
// a second time.
struct handedOverCase {
  const char* what;
  std::vector<std::string> args;
  std::string input;  // standard input
  const char* fifo;   // a named pipe written once the run opens it
};

}  // namespace

TEST_F(safetyTest, theGeneratorReadsTheSourceTheMergeOpened) {
  tree_.write("ab:c/h.uil", kHandlerSource);
  tree_.write("ab/c/h.uil", "object g : QarnFormHandler\n{\narguments\n{\n}\n};\n");
  tree_.write("d$x/h.uil", kHandlerSource);
  tree_.write("h.top", "include file 'h.uil';\n");
  tree_.write("stdin.top", "include file '/dev/stdin';\n");
  tree_.write("fifo.top", "include file 'pipe.uil';\n");
  ASSERT_EQ(0, ::mkfifo(tree_.at("pipe.uil").c_str(), 0600));
  const handedOverCase cases[] = {
      {"found under -Iab:c", {"-Iab:c", "h.top", "out.uil", "1"}, "", nullptr},
      {"found on a path holding $", {"-Id$x", "h.top", "out.uil", "1"}, "", nullptr},
      {"standard input", {"stdin.top", "out.uil", "1"}, kHandlerSource, nullptr},
      {"a named pipe", {"fifo.top", "out.uil", "1"}, "", "pipe.uil"},
  };
  for (const handedOverCase& c : cases) {
    SCOPED_TRACE(c.what);
    processOptions options;
    options.input = c.input;
    options.timeoutSeconds = 20;
    if (c.fifo != nullptr) {
      const std::string fifo = tree_.at(c.fifo);
      options.whileRunning = [fifo](pid_t) {
        // Opens without waiting, once the run holds the reading end.
        int descriptor = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (descriptor < 0) {
          return false;
        }
        EXPECT_EQ(static_cast<ssize_t>(kHandlerSource.size()),
                  ::write(descriptor, kHandlerSource.data(), kHandlerSource.size()));
        ::close(descriptor);
        return true;
      };
    }
    processResult r = run(c.args, options);
    EXPECT_EQ(0, r.status) << r.err;
    EXPECT_EQ("", r.err);
    std::string out = tree_.read("out.uil");
    EXPECT_NE(std::string::npos, out.find("object h1_a:user_defined procedure QarnLabel")) << out;
    EXPECT_TRUE(scratchFilesIn(tree_.path()).empty());
  }
}
