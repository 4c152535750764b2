// The chunks of a run's arena.
#include "adapters/calRunArena.h"

#include <algorithm>
#include <iterator>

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
  releaseChunks(oldTextChunks_);
  current_ = previous_;
}

void calRunArena::releaseChunks(void*& list) {
  while (list != nullptr) {
    void* before = *static_cast<void**>(list);
    adapter_.deallocate(list);
    list = before;
  }
}

void calRunArena::startNewTexts() {
  // Chunks still old from a generation that never ended stay old with the
  // others: live texts may be in them.
  while (lastTextChunk_ != nullptr) {
    void* before = *static_cast<void**>(lastTextChunk_);
    *static_cast<void**>(lastTextChunk_) = oldTextChunks_;
    oldTextChunks_ = lastTextChunk_;
    lastTextChunk_ = before;
  }
  oldTextRanges_.insert(oldTextRanges_.end(), textChunkRanges_.begin(), textChunkRanges_.end());
  textChunkRanges_.clear();
  textNext_ = nullptr;
  textEnd_ = nullptr;
}

void calRunArena::beginMovingOldTexts() {
  for (char*& freed : freedTexts_) {
    freed = nullptr;
  }
  std::sort(oldTextRanges_.begin(), oldTextRanges_.end());
}

bool calRunArena::holdsOldText(const char* text) const {
  // The last range that begins at or before the text.
  auto after = std::upper_bound(
      oldTextRanges_.begin(), oldTextRanges_.end(), text,
      [](const char* t, const std::pair<const char*, const char*>& r) { return t < r.first; });
  return after != oldTextRanges_.begin() && text < std::prev(after)->second;
}

void calRunArena::dropOldTexts() {
  releaseChunks(oldTextChunks_);
  oldTextRanges_.clear();
}

char* calRunArena::newTextChunk(std::size_t bytes) {
  char* start = newChunk(bytes, lastTextChunk_);
  if (start != nullptr) {
    textChunkRanges_.emplace_back(start, start - kAlignment + bytes);
  }
  return start;
}

char* calRunArena::newChunk(std::size_t bytes, void*& list) {
  void* chunk = adapter_.allocate(static_cast<uint32_t>(bytes), nullptr);
  if (chunk == nullptr) {
    return nullptr;
  }
  *static_cast<void**>(chunk) = list;
  list = chunk;
  return static_cast<char*>(chunk) + kAlignment;
}

void* calRunArena::allocateInNewChunk(std::size_t rounded) {
  char* start = newChunk(kChunkBytes, lastChunk_);
  if (start == nullptr) {
    return nullptr;
  }
  next_ = start;
  end_ = start - kAlignment + kChunkBytes;
  char* block = next_;
  next_ += rounded;
  return block;
}

char* calRunArena::allocateTextInNewChunk(std::size_t size) {
  // A text longer than a chunk's share gets a chunk of its own size, and
  // the chunk being filled stays in use.
  if (size > kLargestPooled) {
    return size > UINT32_MAX - kAlignment ? nullptr : newTextChunk(size + kAlignment);
  }
  char* start = newTextChunk(kChunkBytes);
  if (start == nullptr) {
    return nullptr;
  }
  textNext_ = start + size;
  textEnd_ = start - kAlignment + kChunkBytes;
  return start;
}
