// A node of the file tree: one per source file the generator reads. The root
// holds the top-level source; a node has one child per form handler of its
// file, holding that handler's file.
#ifndef FENDRO_GENERATOR_READER_UILNODE_H_
#define FENDRO_GENERATOR_READER_UILNODE_H_

#include "adapters/velmoContainers.h"

class uilFile;
class uilNode;

/// The children of a node, in the order of its file's handlers. The list does
/// not own the nodes: deleteSubtree deletes them.
using uilNodeList = velmoList<uilNode*>;

class uilNode {
 public:
  /// A node with no file, no parent and no children list.
  uilNode() = default;
  /// Deletes the file (and with it the file's objects) and the children list,
  /// but not the child nodes in it.
  virtual ~uilNode();
  uilNode(const uilNode&) = delete;
  uilNode& operator=(const uilNode&) = delete;

  uilFile* getFile() const { return file_; }
  /// Takes ownership of the file; a file held before is deleted.
  void setFile(uilFile* file);
  uilNode* getParent() const { return parent_; }
  void setParent(uilNode* parent) { parent_ = parent; }

  /// Makes the empty children list unless it exists already.
  void makeChildren();
  /// True once the children list has been made.
  bool hasChildren() const { return children_ != nullptr; }
  /// Appends the child when the list exists; without a list nothing happens.
  void appendChild(uilNode* child);
  /// The children list, or null when it was never made.
  uilNodeList* getChildren() const { return children_; }
  /// True when a walk over the children stands at their end, which is also
  /// the case when there is no list.
  bool isChildrenEnd(uilNodeList::const_iterator position) const {
    return children_ == nullptr || position == children_->cend();
  }

 private:
  uilFile* file_ = nullptr;
  uilNode* parent_ = nullptr;
  uilNodeList* children_ = nullptr;
};

#endif  // FENDRO_GENERATOR_READER_UILNODE_H_
