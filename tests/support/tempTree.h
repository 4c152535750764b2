// A tree of files in a fresh temporary directory, removed when the test ends.
#ifndef FENDRO_TESTS_SUPPORT_TEMPTREE_H_
#define FENDRO_TESTS_SUPPORT_TEMPTREE_H_

#include <string>

class tempTree {
 public:
  tempTree();
  ~tempTree();
  tempTree(const tempTree&) = delete;
  tempTree& operator=(const tempTree&) = delete;

  /// The directory's absolute path, without a trailing "/".
  const std::string& path() const { return root_; }
  /// root + "/" + relative.
  std::string at(const std::string& relative) const;
  /// Writes the file, making its folders; the bytes are written unchanged.
  void write(const std::string& relative, const std::string& content) const;
  /// The whole file; fails the test when it cannot be read.
  std::string read(const std::string& relative) const;
  bool exists(const std::string& relative) const;

 private:
  std::string root_;
};

/// The whole file at an absolute or relative path ("" when unreadable).
std::string readWholeFile(const std::string& path);

#endif  // FENDRO_TESTS_SUPPORT_TEMPTREE_H_
