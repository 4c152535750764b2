// The memory of one generator run: the objects and container nodes of its
// file tree come from here, and all of it goes back at once when the run
// ends, instead of a release per node.
//
// At level 0 (and without the allocator's listing) small blocks are cut from
// chunks that the tracked allocator gives out under the containers'
// identifier, so the chunks are booked and checked like any other block.
// A large run touches tens of megabytes of chunks once, page by page: the
// chunks grow, the whole huge pages inside each are advised onto huge
// pages, one fault for each 2 MiB instead of one for each 4 KiB, and at
// level 0 a chunk of two huge pages or more starts on one, so that all of
// it is.
// At levels 1 and 2 every block is a request of its own to velmo_malloc and
// velmo_free, so that each is still seen, checked and booked under its
// identifier. Blocks larger than a chunk's share (the arrays of vectors and
// hash tables, which grow and give back their old array) are always requests
// of their own.
//
// The texts of the run's objects are cut, at every level, from chunks of
// their own, booked like the others. A text given back goes to a list of
// free texts of its rounded size, and the next text of that size takes its
// place.
#ifndef FENDRO_ADAPTERS_CALRUNARENA_H_
#define FENDRO_ADAPTERS_CALRUNARENA_H_

#include <cstddef>
#include <cstring>

#include "adapters/calVELMOAllocator.h"

class calRunArena {
 public:
  /// The arena of the run from now on, until it goes (an arena made while
  /// another is current takes over until it goes, then the other is back).
  calRunArena();
  /// Gives back every chunk at once. Every block taken from the arena must
  /// be given back, or no longer be used, by then.
  ~calRunArena();
  calRunArena(const calRunArena&) = delete;
  calRunArena& operator=(const calRunArena&) = delete;

  /// The arena of the run in progress, or null.
  static calRunArena* current() { return current_; }

  /// size bytes, aligned to 8 bytes as the allocator's own blocks at level
  /// 0; null when the allocator refuses.
  void* allocate(std::size_t size) {
    if (pooled_ && size <= kLargestPooled) {
      std::size_t rounded = (size + kAlignment - 1) & ~(kAlignment - 1);
      if (static_cast<std::size_t>(end_ - next_) >= rounded) {
        char* block = next_;
        next_ += rounded;
        return block;
      }
      return allocateInNewChunk(rounded);
    }
    return adapter_.allocate(static_cast<uint32_t>(size == 0 ? 1 : size), nullptr);
  }
  /// Gives back a block of size bytes taken from this arena: nothing to do
  /// for a block cut from a chunk.
  void deallocate(void* block, std::size_t size) noexcept {
    if (!pooled_ || size > kLargestPooled) {
      adapter_.deallocate(block);
    }
  }

  /// Room for a text of size bytes (at least 1), held until it is given
  /// back or the arena goes; null when the allocator refuses.
  char* allocateText(std::size_t size) {
    const std::size_t rounded = roundedText(size);
    if (rounded <= kLargestFreedText) {
      if (char* text = freedTexts_[rounded / kAlignment]) {
        freedTexts_[rounded / kAlignment] = nextFreedText(text);
        return text;
      }
    }
    if (static_cast<std::size_t>(textEnd_ - textNext_) >= rounded) {
      char* text = textNext_;
      textNext_ += rounded;
      return text;
    }
    return allocateTextInNewChunk(rounded);
  }
  /// Gives back a text of size bytes taken from allocateText, or a block of
  /// at least roundedText(size) bytes, 8-aligned, that stays valid for the
  /// arena's life.
  void releaseText(char* text, std::size_t size) noexcept {
    const std::size_t rounded = roundedText(size);
    if (rounded <= kLargestFreedText && !textsEnding_) {
      char* next = freedTexts_[rounded / kAlignment];
      std::memcpy(text, &next, sizeof next);
      freedTexts_[rounded / kAlignment] = text;
    }
  }
  /// From now on a text given back stays where it is: the run is ending
  /// and its chunks go back together, so listing each text would only
  /// touch its memory once more.
  void stopReusingTexts() { textsEnding_ = true; }

  /// What a text of size bytes takes: a multiple of 8, at least 8.
  static constexpr std::size_t roundedText(std::size_t size) {
    return size <= kAlignment ? kAlignment : (size + kAlignment - 1) & ~(kAlignment - 1);
  }

  /// The first chunk of objects, and the first of texts, hold this much;
  /// each next one twice the one before, up to kLargestChunkBytes, so that
  /// a small run books little and a large one faults in huge pages.
  static constexpr std::size_t kChunkBytes = std::size_t{1} << 20;
  static constexpr std::size_t kLargestChunkBytes = std::size_t{8} << 20;
  static constexpr std::size_t kHugePageBytes = std::size_t{2} << 20;
  static constexpr std::size_t kLargestPooled = 4096;
  static constexpr std::size_t kAlignment = 8;
  /// Texts up to this size go to the lists of free texts when given back.
  static constexpr std::size_t kLargestFreedText = 256;

 private:
  static char* nextFreedText(const char* text) {
    char* next;
    std::memcpy(&next, text, sizeof next);
    return next;
  }
  void* allocateInNewChunk(std::size_t rounded);
  char* allocateTextInNewChunk(std::size_t size);
  /// What stands in front of a chunk's usable bytes: the chunk made before
  /// it in the same list, and the block the allocator gave for it.
  struct chunkLink {
    chunkLink* before;
    void* block;
  };
  /// A chunk of at least bytes usable bytes, from its result up to end,
  /// linked into the list the destructor gives back.
  char* newChunk(std::size_t bytes, chunkLink*& list, char*& end);
  /// The size of the next chunk of a list whose next size is bytes, which
  /// grows for the one after.
  static std::size_t grownChunk(std::size_t& bytes);
  void releaseChunks(chunkLink*& list);

  calVELMOAllocator adapter_;
  bool pooled_;
  chunkLink* lastChunk_ = nullptr;      // the chunks of objects, the last made first
  chunkLink* lastTextChunk_ = nullptr;  // the same for the chunks of texts
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t chunkBytes_ = kChunkBytes;      // of the next chunk of objects
  std::size_t textChunkBytes_ = kChunkBytes;  // of the next chunk of texts
  char* textNext_ = nullptr;
  char* textEnd_ = nullptr;
  char* freedTexts_[kLargestFreedText / kAlignment + 1] = {};
  bool textsEnding_ = false;
  calRunArena* previous_;
  static calRunArena* current_;
};

#endif  // FENDRO_ADAPTERS_CALRUNARENA_H_
