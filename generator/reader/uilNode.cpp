// A node of the file tree.
#include "generator/reader/uilNode.h"

#include <iterator>

#include "adapters/calRunArena.h"
#include "generator/objects/uilKeyedObject.h"
#include "generator/reader/uilFile.h"

namespace {

// A key is renewed out of its node, which goes back where it stood: its
// text, and so the order, stays the same.
void renewValueTexts(runTextMap& values, const calRunArena& arena) {
  for (auto entry = values.begin(); entry != values.end();) {
    if (!entry->second.empty() && arena.holdsOldText(entry->second.data())) {
      entry->second.renew();
    }
    if (arena.holdsOldText(entry->first.data())) {
      auto next = std::next(entry);
      runTextMap::node_type node = values.extract(entry);
      node.key().renew();
      entry = std::next(values.insert(next, std::move(node)));
    } else {
      ++entry;
    }
  }
}

void renewNodeTexts(uilNode* node, const calRunArena& arena) {
  if (uilFile* file = node->getFile()) {
    renewValueTexts(file->getValues(), arena);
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
