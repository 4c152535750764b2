// Fuzzes the merge: the input is split into a small tree of files (a
// top-level file and a few includes, one of them only under an -I
// directory), merged through runCommandLine, the code path cmain runs.
//
// Input layout: byte 0 picks the style argument and the -I options; the rest
// is split at each "\n%%\n" into main.uil, a.uil, inc/b.uil and c.kbv.
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "merge/commandLineRun.h"

namespace {

const char* kFiles[] = {"main.uil", "a.uil", "inc/b.uil", "c.kbv"};

void writeFile(const char* name, std::string_view bytes) {
  FILE* f = fopen(name, "wb");
  if (f != nullptr) {
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
}

bool enterScratchDirectory() {
  static bool ready = false;
  if (!ready) {
    char pattern[] = "/tmp/fendro-fuzz-merge-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0 || mkdir("inc", 0700) != 0) {
      abort();
    }
    // Progress lines would drown the fuzzer's own output.
    if (freopen("/dev/null", "w", stdout) == nullptr) {
      abort();
    }
    ready = true;
  }
  return ready;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0 || size > 1 << 16) {
    return 0;
  }
  enterScratchDirectory();
  const uint8_t control = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  for (const char* name : kFiles) {
    std::size_t cut = rest.find("\n%%\n");
    writeFile(name, rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);
  }

  std::vector<std::string> args = {"fendro"};
  if (control & 1) {
    args.push_back("-Iinc");
  }
  if (control & 2) {
    args.push_back("-I");
  }
  args.push_back((control & 4) ? "c.kbv" : "main.uil");
  args.push_back("out.txt");
  const char* styles[] = {"1", "2", "x"};
  // With no usable style argument the extension decides (both names have one).
  args.push_back(styles[(control >> 3) % 3]);
  std::vector<char*> argv;
  for (std::string& a : args) {
    argv.push_back(a.data());
  }
  argv.push_back(nullptr);
  int status = runCommandLine(static_cast<int>(args.size()), argv.data());
  if (status != 0 && status != -1) {
    abort();
  }
  return 0;
}
