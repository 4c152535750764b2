// A node of the file tree.
#include "generator/reader/uilNode.h"

#include "adapters/calRunArena.h"
#include "generator/objects/uilKeyedObject.h"
#include "generator/reader/uilFile.h"

namespace {

void renewNodeTexts(uilNode* node, const calRunArena& arena) {
  if (uilFile* file = node->getFile()) {
    for (uilObjectList* objects : {&file->getObjects(), &file->getHandlers()}) {
      for (uilObject* object : *objects) {
        keyed(*object).renewOldTexts(arena);
      }
    }
  }
  if (uilNodeList* children = node->getChildren()) {
    for (uilNode* child : *children) {
      renewNodeTexts(child, arena);
    }
  }
}

}  // namespace

void renewTreeTexts(uilNode* root) {
  calRunArena* arena = calRunArena::current();
  if (arena == nullptr || root == nullptr) {
    return;
  }
  arena->beginMovingOldTexts();
  renewNodeTexts(root, *arena);
  arena->dropOldTexts();
}

uilNode::~uilNode() {
  delete file_;
  delete children_;
}

void uilNode::setFile(uilFile* file) {
  if (file != file_) {
    delete file_;
    file_ = file;
  }
}

void uilNode::makeChildren() {
  if (children_ == nullptr) {
    children_ = new uilNodeList();
  }
}

void uilNode::appendChild(uilNode* child) {
  if (children_ != nullptr) {
    children_->push_back(child);
  }
}
