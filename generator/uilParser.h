// The parser frame of the generator: it owns the file tree of one
// form-handler source from reading to release.
#ifndef FENDRO_GENERATOR_UILPARSER_H_
#define FENDRO_GENERATOR_UILPARSER_H_

#include <optional>
#include <string>

#include "generator/reader/sourceReader.h"
#include "generator/reader/uilNode.h"

class uilParser {
 public:
  /// Keeps the source path and makes the empty root node.
  explicit uilParser(const std::string& sourceName)
      : sourceName_(sourceName), root_(new uilNode()) {}
  /// Releases whatever is left of the tree, all nodes included.
  virtual ~uilParser() { releaseTree(); }
  uilParser(const uilParser&) = delete;
  uilParser& operator=(const uilParser&) = delete;

  /// Writes the generated UIL for the tree to outputName, or, without a
  /// name, to "OUT_" followed by the source name. Returns false when the
  /// output could not be opened or written whole.
  virtual bool write(const std::optional<std::string>& outputName) = 0;

  /// Deletes every node below the root, then the root with its file. The
  /// tree is gone afterwards; calling it again does nothing.
  void releaseTree() {
    if (root_ != nullptr) {
      deleteSubtree(root_);
      delete root_;
      root_ = nullptr;
    }
  }

 protected:
  std::string sourceName_;
  uilNode* root_;
};

#endif  // FENDRO_GENERATOR_UILPARSER_H_
