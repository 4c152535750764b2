// Hash index and freed-slot sets of the address table.
#include "alloc/vlaAddrIndex.h"

#include <sys/mman.h>

#include <cstring>

#include "alloc/velmoState.h"

namespace {

void placeEntry(const vlaAddrIndex& index, const vlaAddrEntry& entry) {
  uint32_t i = VlaIndexHome(index, entry.key);
  while (index.entries[i].place != 0) {
    i = (i + 1) & (index.capacity - 1);
  }
  index.entries[i] = entry;
}

// A large index is reached all over; on huge pages its lookups stop missing
// the TLB. Only the whole 2-MB pages inside the block are advised, and a
// refusal of the advice changes nothing.
void adviseHugePages(void* block, size_t bytes) {
  constexpr uintptr_t kHugePage = 2 * 1024 * 1024;
  if (bytes < 2 * kHugePage) {
    return;
  }
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + bytes) & ~(kHugePage - 1);
  if (end > start) {
    madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
  }
}

}  // namespace

bool VlaIndexGrow(vlaAddrIndex& index) {
  uint32_t capacity = index.capacity ? index.capacity * 2 : 1024;
  if (capacity == 0) {
    return false;
  }
  auto* entries = static_cast<vlaAddrEntry*>(vla.runtimeMalloc(sizeof(vlaAddrEntry) * capacity));
  if (!entries) {
    return false;
  }
  adviseHugePages(entries, sizeof(vlaAddrEntry) * capacity);
  std::memset(entries, 0, sizeof(vlaAddrEntry) * capacity);
  vlaAddrIndex grown;
  grown.entries = entries;
  grown.capacity = capacity;
  grown.count = index.count;
  VlaIndexShape(grown, capacity);
  for (uint32_t i = 0; i < index.capacity; ++i) {
    if (index.entries[i].place != 0) {
      placeEntry(grown, index.entries[i]);
    }
  }
  std::free(index.entries);
  index = grown;
  return true;
}

void VlaIndexEraseShift(vlaAddrIndex& index, vlaAddrEntry* entry) {
  const uint32_t mask = index.capacity - 1;
  uint32_t hole = static_cast<uint32_t>(entry - index.entries);
  uint32_t i = hole;
  // Backward shift: move each following entry of the run into the hole when
  // its home position does not lie between the hole and itself.
  for (;;) {
    i = (i + 1) & mask;
    if (index.entries[i].place == 0) {
      break;
    }
    uint32_t home = VlaIndexHome(index, index.entries[i].key);
    bool homeBetween = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (!homeBetween) {
      index.entries[hole] = index.entries[i];
      hole = i;
    }
  }
  index.entries[hole] = {0, 0};
  --index.count;
}

bool VlaSlotsGrow(vlaSlotSet& set, uint32_t capacity) {
  if (capacity <= set.capacity) {
    return true;
  }
  uint32_t counts[kSlotLevels] = {};
  int depth = 0;
  uint64_t need = (static_cast<uint64_t>(capacity) + 63) / 64;
  for (;;) {
    counts[depth++] = static_cast<uint32_t>(need);
    if (need <= 1 || depth == kSlotLevels) {
      break;
    }
    need = (need + 63) / 64;
  }
  uint64_t* grown[kSlotLevels] = {};
  for (int k = 0; k < depth; ++k) {
    grown[k] = static_cast<uint64_t*>(vla.runtimeMalloc(sizeof(uint64_t) * counts[k]));
    if (!grown[k]) {
      for (int j = 0; j < k; ++j) {
        std::free(grown[j]);
      }
      return false;
    }
    std::memset(grown[k], 0, sizeof(uint64_t) * counts[k]);
  }
  if (set.depth > 0) {
    std::memcpy(grown[0], set.words[0], sizeof(uint64_t) * set.wordCount[0]);
  }
  // The upper levels are rebuilt from the leaves: growth doubles, so this
  // costs little over the life of a bucket.
  for (int k = 1; k < depth; ++k) {
    for (uint32_t w = 0; w < counts[k - 1]; ++w) {
      if (grown[k - 1][w] != 0) {
        grown[k][w >> 6] |= uint64_t{1} << (w & 63);
      }
    }
  }
  for (int k = 0; k < set.depth; ++k) {
    std::free(set.words[k]);
  }
  for (int k = 0; k < kSlotLevels; ++k) {
    set.words[k] = grown[k];
    set.wordCount[k] = counts[k];
  }
  set.depth = depth;
  set.capacity = capacity;
  return true;
}

namespace {

// The lowest marked slot above `slot`, or kNoSlot: upwards from the leaf
// word of `slot` to the first level with a marked bit further on, then down
// to the lowest slot under that bit.
uint32_t nextMarked(const vlaSlotSet& set, uint32_t slot) {
  uint64_t at = slot;
  for (int k = 0; k < set.depth; ++k) {
    const uint64_t word = at >> 6;
    const unsigned bit = at & 63;
    const uint64_t above = bit == 63 ? 0 : set.words[k][word] & (~uint64_t{0} << (bit + 1));
    if (above != 0) {
      at = word * 64 + static_cast<uint64_t>(__builtin_ctzll(above));
      for (int j = k - 1; j >= 0; --j) {
        at = at * 64 + static_cast<uint64_t>(__builtin_ctzll(set.words[j][at]));
      }
      return static_cast<uint32_t>(at);
    }
    // The rest of this word is empty: go on from the next word, one level up.
    at = word;
  }
  return kNoSlot;
}

}  // namespace

void VlaSlotsMarkRest(vlaSlotSet& set, uint32_t slot) {
  if (set.depth == 0) {
    return;
  }
  if (slot < set.first) {
    set.first = slot;
  }
  uint64_t at = slot;
  for (int k = 0; k < set.depth; ++k) {
    uint64_t& word = set.words[k][at >> 6];
    bool wasEmpty = word == 0;
    word |= uint64_t{1} << (at & 63);
    if (!wasEmpty) {
      return;
    }
    at >>= 6;
  }
}

void VlaSlotsUnmarkRest(vlaSlotSet& set, uint32_t slot) {
  uint64_t at = slot;
  for (int k = 0; k < set.depth; ++k) {
    uint64_t& word = set.words[k][at >> 6];
    word &= ~(uint64_t{1} << (at & 63));
    if (word != 0) {
      break;
    }
    at >>= 6;
  }
  if (slot == set.first) {
    set.first = nextMarked(set, slot);
  }
}
