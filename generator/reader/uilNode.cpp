// A node of the file tree.
#include "generator/reader/uilNode.h"

#include "generator/reader/uilFile.h"

uilNode::~uilNode() {
  delete file_;
  delete children_;
}

void uilNode::setFile(uilFile* file) {
  // Setting the file already held must do nothing: deleting it first would leave file_ pointing at
  // freed memory.
  if (file != file_) {
    delete file_;
    file_ = file;
  }
}

void uilNode::makeChildren() {
  // A repeated call keeps the children appended so far.
  if (children_ == nullptr) {
    children_ = new uilNodeList();
  }
}

void uilNode::appendChild(uilNode* child) {
  if (children_ != nullptr) {
    children_->push_back(child);
  }
}
