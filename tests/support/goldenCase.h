// A golden case: one folder with the input of a run and every byte the run
// must produce. The launcher's runs (tests/golden/) and the generator's
// fixtures (generator/testdata/) are both cases of this kind.
//
//   README       one line: what the case proves
//   tree/        the input files; the run starts in a copy of them
//   shared_tree  optional: the tree of another case, as a path from the
//                project root, copied first, so that a case holds only the
//                files it adds to it
//   expected/    every file the run must make or change, byte for byte; an
//                input file it does not list must stay as it was
//   any other    a text the run must produce (stdout, stderr, status, ...),
//                compared whole; an absent file stands for the empty text
//
// Set FENDRO_UPDATE_GOLDEN=1 to have the runs write what they produced into
// their cases instead (then read the diff before committing it).
#ifndef FENDRO_TESTS_SUPPORT_GOLDENCASE_H_
#define FENDRO_TESTS_SUPPORT_GOLDENCASE_H_

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

class goldenCase {
 public:
  explicit goldenCase(std::filesystem::path folder) : folder_(std::move(folder)) {}

  const std::filesystem::path& folder() const { return folder_; }
  /// A text of the case; "" when the case has none of that name.
  std::string text(const std::string& name) const;
  /// The lines of a text, without their line ends.
  std::vector<std::string> lines(const std::string& name) const;
  /// Copies the input (the shared tree, then the case's own) into directory.
  void copyInputTo(const std::string& directory) const;
  /// Every regular file below directory that the input did not hold, or
  /// held with other bytes, by its path relative to directory.
  std::map<std::string, std::string> filesMadeIn(const std::string& directory) const;

  /// Checks the texts and the files a run produced against the case, or
  /// writes them into it when updating. normalize, when given, is applied
  /// to both sides of each text before they are compared.
  void expect(const std::map<std::string, std::string>& texts,
              const std::map<std::string, std::string>& files,
              const std::function<std::string(const std::string&)>& normalize = {}) const;

 private:
  std::vector<std::filesystem::path> inputTrees() const;

  std::filesystem::path folder_;
};

/// The case folders below root (those with a README), in name order.
std::vector<std::string> goldenCaseNames(const std::filesystem::path& root);

/// True when FENDRO_UPDATE_GOLDEN is 1: the runs write their cases.
bool updatingGoldenCases();

#endif  // FENDRO_TESTS_SUPPORT_GOLDENCASE_H_
