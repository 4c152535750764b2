// Fuzzes the form-handler generator through its whole pipeline (reading,
// resolution, long names, writer): the input is split at each "\n%%\n" into
// a form-handler source main.uil and up to three handler files h1.uil,
// h2.uil and h3.uil, and the generator runs on main.uil.
//
// Expected outcomes: generated text, nothing generated, a uilException
// (banner, status -1), or uilMissingSource for a handler file found nowhere
// (the merge ends the run there). A failed run hands no text over.
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <string_view>

#include "generator/errors/missingSource.h"
#include "generator/formHandlerPipeline.h"
#include "generator/generatorRunForTests.h"

namespace {

const char* kFiles[] = {"main.uil", "h1.uil", "h2.uil", "h3.uil"};

void writeFile(const char* name, std::string_view bytes) {
  FILE* f = fopen(name, "wb");
  if (f != nullptr) {
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
  }
}

void enterScratchDirectory() {
  static bool ready = false;
  if (!ready) {
    char pattern[] = "/tmp/fendro-fuzz-generator-XXXXXX";
    if (mkdtemp(pattern) == nullptr || chdir(pattern) != 0) {
      abort();
    }
    // The banner would drown the fuzzer's output.
    if (freopen("/dev/null", "w", stdout) == nullptr) {
      abort();
    }
    ready = true;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1 << 15) {
    return 0;
  }
  enterScratchDirectory();
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  for (const char* name : kFiles) {
    std::size_t cut = rest.find("\n%%\n");
    writeFile(name, rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view() : rest.substr(cut + 4);
  }
  std::string text;
  bool generated = false;
  int status = 0;
  try {
    status = runGeneratorForTests("main.uil", {}, text, generated);
  } catch (const uilMissingSource&) {
    status = -1;  // a handler file found nowhere: the merge ends the run there
  }
  if (status == -1 && !text.empty()) {
    abort();  // a failed run must hand nothing over
  }
  if (generated != !text.empty() && status == 0) {
    abort();
  }
  return 0;
}
