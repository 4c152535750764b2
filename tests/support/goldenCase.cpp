// A golden case: one folder with the input of a run and every byte the run
// must produce.
#include "tests/support/goldenCase.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "tests/support/tempTree.h"

namespace fs = std::filesystem;

namespace {

// Checks the texts and files of a run against a case folder, or rewrites that folder when updating
// is on. A test copies the input with copyInputTo, runs its program in the copy, gathers the
// results with filesMadeIn and passes them to expect. Copying and gathering both walk the trees in
// the order inputTrees gives, and must keep doing so: it decides which tree's file wins when two
// hold the same path.
void writeBytes(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

}  // namespace

bool updatingGoldenCases() {
  const char* update = std::getenv("FENDRO_UPDATE_GOLDEN");
  // Only the exact value 1 counts: 0, true or an empty value leave the runs comparing.
  return update != nullptr && std::string(update) == "1";
}

std::vector<std::string> goldenCaseNames(const fs::path& root) {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
    if (fs::exists(entry.path() / "README")) {
      names.push_back(entry.path().filename().string());
    }
  }
  // The directory iterator gives its entries in no set order, so sorting keeps the result the same
  // between machines.
  std::sort(names.begin(), names.end());
  return names;
}

std::string goldenCase::text(const std::string& name) const {
  fs::path path = folder_ / name;
  // Absent and empty files both give the empty text, which is why expect can delete a file instead
  // of storing an empty one.
  return fs::exists(path) ? readWholeFile(path.string()) : std::string();
}

std::vector<std::string> goldenCase::lines(const std::string& name) const {
  std::vector<std::string> result;
  std::istringstream in(text(name));
  for (std::string line; std::getline(in, line);) {
    result.push_back(line);
  }
  return result;
}

std::vector<fs::path> goldenCase::inputTrees() const {
  std::vector<fs::path> trees;
  for (const std::string& shared : lines("shared_tree")) {
    trees.push_back(fs::path(FENDRO_SOURCE_DIR) / shared);
  }
  if (fs::exists(folder_ / "tree")) {
    trees.push_back(folder_ / "tree");
  }
  return trees;
}

void goldenCase::copyInputTo(const std::string& directory) const {
  for (const fs::path& tree : inputTrees()) {
    // Without overwrite_existing the copy would throw as soon as a case's own tree replaces a file
    // of the shared one.
    fs::copy(tree, directory, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
}

std::map<std::string, std::string> goldenCase::filesMadeIn(const std::string& directory) const {
  // The input as copied: a later tree's file stands over an earlier one's.
  std::map<std::string, std::string> input;
  for (const fs::path& tree : inputTrees()) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) {
      if (entry.is_regular_file()) {
        input[fs::relative(entry.path(), tree).string()] = readWholeFile(entry.path().string());
      }
    }
  }
  std::map<std::string, std::string> made;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(directory)) {
    if (!entry.is_regular_file()) {
      continue;
    }
    std::string relative = fs::relative(entry.path(), directory).string();
    std::string bytes = readWholeFile(entry.path().string());
    auto given = input.find(relative);
    // An input file a.txt holding x is left out while it still holds x, and is returned once the
    // run makes it y.
    if (given == input.end() || given->second != bytes) {
      made[relative] = std::move(bytes);
    }
  }
  return made;
}

void goldenCase::expect(const std::map<std::string, std::string>& texts,
                        const std::map<std::string, std::string>& files,
                        const std::function<std::string(const std::string&)>& normalize) const {
  if (updatingGoldenCases()) {
    for (const auto& [name, bytes] : texts) {
      if (bytes.empty()) {
        fs::remove(folder_ / name);
      } else {
        writeBytes(folder_ / name, bytes);
      }
    }
    // The old folder goes first, or a file the run no longer makes would stay expected.
    fs::remove_all(folder_ / "expected");
    for (const auto& [relative, bytes] : files) {
      writeBytes(folder_ / "expected" / relative, bytes);
    }
    return;
  }
  // An empty std::function throws when called, so without normalize the text passes through as it
  // is.
  auto same = [&](const std::string& text) { return normalize ? normalize(text) : text; };
  for (const auto& [name, bytes] : texts) {
    SCOPED_TRACE(name);
    EXPECT_EQ(same(text(name)), same(bytes));
  }
  std::map<std::string, std::string> expected;
  if (fs::exists(folder_ / "expected")) {
    for (const fs::directory_entry& entry :
         fs::recursive_directory_iterator(folder_ / "expected")) {
      if (entry.is_regular_file()) {
        expected[fs::relative(entry.path(), folder_ / "expected").string()] =
            readWholeFile(entry.path().string());
      }
    }
  }
  for (const auto& [relative, bytes] : files) {
    EXPECT_TRUE(expected.count(relative)) << "unexpected file " << relative;
  }
  for (const auto& [relative, bytes] : expected) {
    SCOPED_TRACE(relative);
    auto made = files.find(relative);
    // A missing file ends the check here, because made could not be dereferenced below.
    ASSERT_NE(files.end(), made) << "missing file " << relative;
    EXPECT_EQ(bytes, made->second);
  }
}
