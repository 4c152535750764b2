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
  releaseChunks(lastChunk_);
  releaseChunks(lastTextChunk_);
  current_ = previous_;
}

void calRunArena::releaseChunks(void*& list) {
  while (list != nullptr) {
    void* before = *static_cast<void**>(list);
    adapter_.deallocate(list);
    list = before;
  }
}

namespace {

// The whole huge pages inside a block, advised onto huge pages: a fault for
// each 2 MiB of them instead of one for each 4 KiB. A refusal of the advice
// leaves ordinary pages.
void adviseHugePages(char* block, std::size_t bytes) {
  const std::uintptr_t start =
      (reinterpret_cast<std::uintptr_t>(block) + calRunArena::kHugePageBytes - 1) &
      ~(calRunArena::kHugePageBytes - 1);
  const std::uintptr_t end =
      (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(calRunArena::kHugePageBytes - 1);
  if (end > start) {
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
}

}  // namespace

char* calRunArena::newChunk(std::size_t bytes, void*& list) {
  void* chunk = adapter_.allocate(static_cast<uint32_t>(bytes), nullptr);
  if (chunk == nullptr) {
    return nullptr;
  }
  *static_cast<void**>(chunk) = list;
  list = chunk;
  adviseHugePages(static_cast<char*>(chunk), bytes);
  return static_cast<char*>(chunk) + kAlignment;
}

std::size_t calRunArena::grownChunk(std::size_t& bytes) {
  const std::size_t taken = bytes;
  if (bytes < kLargestChunkBytes) {
    bytes *= 2;
  }
  return taken;
}

void* calRunArena::allocateInNewChunk(std::size_t rounded) {
  const std::size_t bytes = grownChunk(chunkBytes_);
  char* start = newChunk(bytes, lastChunk_);
  if (start == nullptr) {
    return nullptr;
  }
  next_ = start;
  end_ = start - kAlignment + bytes;
  char* block = next_;
  next_ += rounded;
  return block;
}

char* calRunArena::allocateTextInNewChunk(std::size_t size) {
  // A text longer than a chunk's share gets a chunk of its own size, and
  // the chunk being filled stays in use.
  if (size > kLargestPooled) {
    return size > UINT32_MAX - kAlignment ? nullptr : newChunk(size + kAlignment, lastTextChunk_);
  }
  const std::size_t bytes = grownChunk(textChunkBytes_);
  char* start = newChunk(bytes, lastTextChunk_);
  if (start == nullptr) {
    return nullptr;
  }
  textNext_ = start + size;
  textEnd_ = start - kAlignment + bytes;
  return start;
}
