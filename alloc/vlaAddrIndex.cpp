// Hash index and freed-slot sets of the address table.
#include "alloc/vlaAddrIndex.h"

#include <cstring>

#include "alloc/velmoState.h"

namespace {

uint32_t hashSlot(uintptr_t header, uint32_t capacity) {
  // Headers are at least 8-byte aligned; a multiplicative hash spreads the
  // remaining bits over the table; the top bits of the product are the
  // well-mixed ones.
  uint64_t h = (static_cast<uint64_t>(header) >> 3) * 0x9E3779B97F4A7C15ull;
  return static_cast<uint32_t>(h >> (64 - __builtin_ctz(capacity)));
}

void placeEntry(vlaAddrEntry* entries, uint32_t capacity, const vlaAddrEntry& entry) {
  uint32_t i = hashSlot(entry.header, capacity);
  while (entries[i].header != 0) {
    i = (i + 1) & (capacity - 1);
  }
  entries[i] = entry;
}

}  // namespace

bool VlaIndexReserve(vlaAddrIndex& index) {
  if (index.capacity != 0 && (index.count + 1) <= index.capacity / 2) {
    return true;
  }
  uint32_t capacity = index.capacity ? index.capacity * 2 : 1024;
  if (capacity == 0) {
    return false;
  }
  auto* entries = static_cast<vlaAddrEntry*>(vla.runtimeMalloc(sizeof(vlaAddrEntry) * capacity));
  if (!entries) {
    return false;
  }
  std::memset(entries, 0, sizeof(vlaAddrEntry) * capacity);
  for (uint32_t i = 0; i < index.capacity; ++i) {
    if (index.entries[i].header != 0) {
      placeEntry(entries, capacity, index.entries[i]);
    }
  }
  std::free(index.entries);
  index.entries = entries;
  index.capacity = capacity;
  return true;
}

vlaAddrEntry* VlaIndexFind(const vlaAddrIndex& index, uintptr_t header) {
  if (index.capacity == 0 || header == 0) {
    return nullptr;
  }
  uint32_t i = hashSlot(header, index.capacity);
  while (index.entries[i].header != 0) {
    if (index.entries[i].header == header) {
      return &index.entries[i];
    }
    i = (i + 1) & (index.capacity - 1);
  }
  return nullptr;
}

void VlaIndexInsert(vlaAddrIndex& index, uintptr_t header, uint32_t slot, uint32_t userSize) {
  placeEntry(index.entries, index.capacity, {header, slot, userSize});
  ++index.count;
}

bool VlaIndexErase(vlaAddrIndex& index, uintptr_t header, uint32_t* slot) {
  vlaAddrEntry* found = VlaIndexFind(index, header);
  if (!found) {
    return false;
  }
  *slot = found->slot;
  VlaIndexEraseEntry(index, found);
  return true;
}

void VlaIndexEraseEntry(vlaAddrIndex& index, vlaAddrEntry* entry) {
  const uint32_t mask = index.capacity - 1;
  uint32_t hole = static_cast<uint32_t>(entry - index.entries);
  uint32_t i = hole;
  // Backward shift: move each following entry of the run into the hole when
  // its home position does not lie between the hole and itself.
  for (;;) {
    i = (i + 1) & mask;
    if (index.entries[i].header == 0) {
      break;
    }
    uint32_t home = hashSlot(index.entries[i].header, index.capacity);
    bool homeBetween = hole <= i ? (hole < home && home <= i) : (hole < home || home <= i);
    if (!homeBetween) {
      index.entries[hole] = index.entries[i];
      hole = i;
    }
  }
  index.entries[hole] = {0, 0, 0};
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

void VlaSlotsMark(vlaSlotSet& set, uint32_t slot) {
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

void VlaSlotsUnmark(vlaSlotSet& set, uint32_t slot) {
  uint64_t at = slot;
  for (int k = 0; k < set.depth; ++k) {
    uint64_t& word = set.words[k][at >> 6];
    word &= ~(uint64_t{1} << (at & 63));
    if (word != 0) {
      return;
    }
    at >>= 6;
  }
}

int64_t VlaSlotsFirst(const vlaSlotSet& set) {
  if (set.depth == 0 || set.words[set.depth - 1][0] == 0) {
    return -1;
  }
  uint64_t at = 0;
  for (int k = set.depth - 1; k >= 0; --k) {
    at = at * 64 + static_cast<uint64_t>(__builtin_ctzll(set.words[k][at]));
  }
  return static_cast<int64_t>(at);
}
