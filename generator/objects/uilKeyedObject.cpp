// Reading and copying what every object class holds, by the class's table.
#include "generator/objects/uilKeyedObject.h"

#include "adapters/calNodeAllocator.h"
#include "adapters/calRunArena.h"
#include "generator/objects/sectionReading.h"

void uilKeyedObject::readArguments(std::istream& in) {
  readKeyedArguments(in, table_, fields_, argumentLines_);
}

void uilKeyedObject::readControls(std::istream& in) {
  if (controls_ != nullptr) {
    readControlNames(in, *controls_);
  }
}

void uilKeyedObject::copyInto(uilKeyedObject& copy) const {
  copy.originPath_ = originPath_;
  copy.originLine_ = originLine_;
  copy.argumentLines_.assign(argumentLines_.begin(), argumentLines_.end());
  if (controls_ != nullptr && copy.controls_ != nullptr) {
    copy.controls_->assign(controls_->begin(), controls_->end());
  }
  for (std::size_t i = 0; i < table_.fields.size(); ++i) {
    copy.fields_[i] = fields_[i];
  }
}

void* uilKeyedObject::operator new(std::size_t size) {
  calRunArena* arena = calRunArena::current();
  void* block = arena != nullptr
                    ? arena->allocate(size)
                    : velmo_malloc(static_cast<uint32_t>(size), kDefaultContainerIdentifier, 0);
  if (block == nullptr) {
    throw velmoBadAlloc();
  }
  return block;
}

void uilKeyedObject::operator delete(void* block, std::size_t size) noexcept {
  if (calRunArena* arena = calRunArena::current()) {
    arena->deallocate(block, size);
  } else {
    velmo_free(block);
  }
}
