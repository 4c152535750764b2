// The chunks of a run's arena.
#include "adapters/calRunArena.h"

#include "alloc/velmoState.h"

calRunArena* calRunArena::current_ = nullptr;

calRunArena::calRunArena()
    : adapter_(kDefaultContainerIdentifier, 0, 0),
      // The adapter has configured the allocator: its level is known. The
      // listing writes a row per request, so it sees every block too.
      pooled_(vla.debugLevel == DbgLvl_None && vla.printFlag == 0),
      previous_(current_) {
  current_ = this;
}

calRunArena::~calRunArena() {
  while (lastChunk_ != nullptr) {
    void* before = *static_cast<void**>(lastChunk_);
    adapter_.deallocate(lastChunk_);
    lastChunk_ = before;
  }
  current_ = previous_;
}

void* calRunArena::allocateInNewChunk(std::size_t rounded) {
  void* chunk = adapter_.allocate(static_cast<uint32_t>(kChunkBytes), nullptr);
  if (chunk == nullptr) {
    return nullptr;
  }
  *static_cast<void**>(chunk) = lastChunk_;
  lastChunk_ = chunk;
  next_ = static_cast<char*>(chunk) + kAlignment;
  end_ = static_cast<char*>(chunk) + kChunkBytes;
  char* block = next_;
  next_ += rounded;
  return block;
}
