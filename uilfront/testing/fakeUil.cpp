// Stands in for uil in fendro-uil's tests: writes its arguments, one per
// line, to $FAKE_UIL_ARGS; copies $FAKE_UIL_STDERR and then $FAKE_UIL_STDOUT
// (files) to its streams, $FAKE_UIL_REPEAT times each; then exits with
// $FAKE_UIL_STATUS, or is ended by signal $FAKE_UIL_SIGNAL.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string fileText(const char* variable) {
  const char* path = std::getenv(variable);
  if (path == nullptr) {
    return "";
  }
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

int number(const char* variable, int fallback) {
  const char* value = std::getenv(variable);
  return value == nullptr ? fallback : std::atoi(value);
}

}  // namespace

int main(int argc, char** argv) {
  if (const char* path = std::getenv("FAKE_UIL_ARGS")) {
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i < argc; ++i) {
      out << argv[i] << '\n';
    }
  }
  const std::string err = fileText("FAKE_UIL_STDERR");
  const std::string out = fileText("FAKE_UIL_STDOUT");
  const int repeat = number("FAKE_UIL_REPEAT", 1);
  for (int i = 0; i < repeat; ++i) {
    std::fwrite(err.data(), 1, err.size(), stderr);
  }
  for (int i = 0; i < repeat; ++i) {
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  std::fflush(stdout);
  if (const int signal = number("FAKE_UIL_SIGNAL", 0)) {
    std::raise(signal);
  }
  return number("FAKE_UIL_STATUS", 0);
}
