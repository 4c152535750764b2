// Reading and copying what every object class holds, by the class's table.
#include "generator/objects/uilKeyedObject.h"

#include <new>

#include "adapters/calNodeAllocator.h"
#include "adapters/calRunArena.h"
#include "generator/objects/sectionReading.h"

namespace {

// The blocks of objects and of their lists: from the run's arena during a
// run, otherwise from the tracked allocator.
void* objectBlock(std::size_t size) {
  calRunArena* arena = calRunArena::current();
  void* block = arena != nullptr
                    ? arena->allocate(size)
                    : velmo_malloc(static_cast<uint32_t>(size), kDefaultContainerIdentifier, 0);
  if (block == nullptr) {
    throw velmoBadAlloc();
  }
  return block;
}

// A block does not tell where it came from: the arena current at this moment decides, so a list's
// block must go back in the setting it was taken in.
void releaseObjectBlock(void* block, std::size_t size) noexcept {
  if (calRunArena* arena = calRunArena::current()) {
    arena->deallocate(block, size);
  } else {
    velmo_free(block);
  }
}

}  // namespace

// The list was built by placement new, so its destructor is called by hand before its block goes
// back. fields_ and controls_ point to members of the derived class, already destroyed here, and
// must not be used.
uilKeyedObject::~uilKeyedObject() {
  if (argumentLines_ != nullptr) {
    argumentLines_->~velmoStringList();
    releaseObjectBlock(argumentLines_, sizeof(velmoStringList));
  }
}

velmoStringList& uilKeyedObject::ownArgumentLines() {
  if (argumentLines_ == nullptr) {
    argumentLines_ = new (objectBlock(sizeof(velmoStringList))) velmoStringList();
  }
  return *argumentLines_;
}

const velmoStringList& uilKeyedObject::noLines() {
  static const velmoStringList* const none = new velmoStringList();  // never destroyed
  return *none;
}

void uilKeyedObject::readArguments(std::istream& in) {
  readKeyedArguments(in, table_, fields_,
                     [this]() -> velmoStringList& { return ownArgumentLines(); });
}

void uilKeyedObject::readControls(std::istream& in) {
  if (controls_ != nullptr) {
    readControlNames(in, *controls_);
  }
}

void uilKeyedObject::copyInto(uilKeyedObject& copy) const {
  copy.originPath_ = originPath_;
  copy.originLine_ = originLine_;
  // Without this check ownArgumentLines() would make the copy a list just to hold nothing.
  if (argumentLines_ != nullptr) {
    copy.ownArgumentLines().assign(argumentLines_->begin(), argumentLines_->end());
  }
  if (controls_ != nullptr && copy.controls_ != nullptr) {
    copy.controls_->assign(controls_->begin(), controls_->end());
  }
  // The bound comes from this object's table, so the copy must have been made with the same one.
  for (std::size_t i = 0; i < table_.fields.size(); ++i) {
    copy.fields_[i] = fields_[i];
  }
}

void* uilKeyedObject::operator new(std::size_t size) {
  return objectBlock(size);
}

// The virtual destructor makes size that of the most derived class, so a delete through a
// uilObject pointer gives back the size that operator new asked for.
void uilKeyedObject::operator delete(void* block, std::size_t size) noexcept {
  releaseObjectBlock(block, size);
}
