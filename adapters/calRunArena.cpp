// The chunks of a run's arena.
#include "adapters/calRunArena.h"

#include <sys/mman.h>

#include <cstdint>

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
  // Only the first page of the request before the boundary is touched (the
  // link to the chunk before); the rest of it is never used. A refusal of
  // the advice leaves ordinary pages.
  void* chunk = adapter_.allocate(static_cast<uint32_t>(kChunkBytes + kHugePageBytes), nullptr);
  if (chunk == nullptr) {
    return nullptr;
  }
  *static_cast<void**>(chunk) = lastChunk_;
  lastChunk_ = chunk;
  const std::uintptr_t after = reinterpret_cast<std::uintptr_t>(chunk) + kAlignment;
  char* used = reinterpret_cast<char*>((after + kHugePageBytes - 1) & ~(kHugePageBytes - 1));
  madvise(used, kChunkBytes, MADV_HUGEPAGE);
  next_ = used;
  end_ = used + kChunkBytes;
  char* block = next_;
  next_ += rounded;
  return block;
}
