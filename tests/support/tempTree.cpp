// A tree of files in a fresh temporary directory, removed when the test ends.
#include "tests/support/tempTree.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

// Makes a fresh directory for a test, reads and writes files below it by relative path, and
// deletes it with the object. mkdtemp replaces the X characters of the pattern in place, so root_
// is taken from it after the call; at builds the paths the other methods use.
tempTree::tempTree() {
  const char* base = getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/fendro-test-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    ADD_FAILURE() << "cannot make a temporary directory";
  }
  root_ = pattern;
}

tempTree::~tempTree() {
  std::error_code ignored;
  // The error_code overload reports a failure instead of throwing, which in a destructor would end
  // the program.
  std::filesystem::remove_all(root_, ignored);
}

std::string tempTree::at(const std::string& relative) const {
  return root_ + "/" + relative;
}

void tempTree::write(const std::string& relative, const std::string& content) const {
  std::filesystem::path file(at(relative));
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
  if (!out) {
    ADD_FAILURE() << "cannot write " << file;
  }
}

std::string tempTree::read(const std::string& relative) const {
  std::ifstream in(at(relative), std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << at(relative);
    return "";
  }
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

bool tempTree::exists(const std::string& relative) const {
  return std::filesystem::exists(at(relative));
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  // When the file did not open, nothing is inserted and the result stays empty.
  all << in.rdbuf();
  return all.str();
}
