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

void calRunArena::releaseChunks(chunkLink*& list) {
  while (list != nullptr) {
    chunkLink* before = list->before;
    adapter_.deallocate(list->block);
    list = before;
  }
}

namespace {

char* upToHugePage(char* at) {
  return reinterpret_cast<char*>(
      (reinterpret_cast<std::uintptr_t>(at) + calRunArena::kHugePageBytes - 1) &
      ~(calRunArena::kHugePageBytes - 1));
}

// The whole huge pages inside [start, end), advised onto huge pages: a
// fault for each 2 MiB of them instead of one for each 4 KiB. A refusal of
// the advice leaves ordinary pages.
void adviseHugePages(char* start, char* end) {
  char* first = upToHugePage(start);
  char* last = reinterpret_cast<char*>(reinterpret_cast<std::uintptr_t>(end) &
                                       ~(calRunArena::kHugePageBytes - 1));
  if (last > first) {
    madvise(first, static_cast<std::size_t>(last - first), MADV_HUGEPAGE);
  }
}

}  // namespace

char* calRunArena::newChunk(std::size_t bytes, chunkLink*& list, char*& end) {
  // A chunk of two huge pages or more starts on a huge-page boundary, so
  // that every page of it is a huge one: the block is a huge page larger,
  // and the bytes before the start (the link aside) and after the end are
  // never touched, so they take no memory. Not at levels 1 and 2, which
  // may fill every byte of a block.
  const bool onHugePages = pooled_ && bytes >= 2 * kHugePageBytes;
  const std::size_t asked = bytes + sizeof(chunkLink) + (onHugePages ? kHugePageBytes : 0);
  if (asked > UINT32_MAX) {
    return nullptr;
  }
  char* block = static_cast<char*>(adapter_.allocate(static_cast<uint32_t>(asked), nullptr));
  if (block == nullptr) {
    return nullptr;
  }
  char* start = block + sizeof(chunkLink);
  if (onHugePages) {
    start = upToHugePage(start);
  }
  end = start + bytes;
  chunkLink* link = reinterpret_cast<chunkLink*>(start) - 1;
  link->before = list;
  link->block = block;
  list = link;
  adviseHugePages(start, end);
  return start;
}

std::size_t calRunArena::grownChunk(std::size_t& bytes) {
  const std::size_t taken = bytes;
  if (bytes < kLargestChunkBytes) {
    bytes *= 2;
  }
  return taken;
}

void* calRunArena::allocateInNewChunk(std::size_t rounded) {
  char* end;
  char* start = newChunk(grownChunk(chunkBytes_), lastChunk_, end);
  if (start == nullptr) {
    return nullptr;
  }
  next_ = start;
  end_ = end;
  char* block = next_;
  next_ += rounded;
  return block;
}

char* calRunArena::allocateTextInNewChunk(std::size_t size) {
  // A text longer than a chunk's share gets a chunk of its own size, and
  // the chunk being filled stays in use.
  char* end;
  if (size > kLargestPooled) {
    return newChunk(size, lastTextChunk_, end);
  }
  char* start = newChunk(grownChunk(textChunkBytes_), lastTextChunk_, end);
  if (start == nullptr) {
    return nullptr;
  }
  textNext_ = start + size;
  textEnd_ = end;
  return start;
}
