// The index beside the address table: a hash from header address to its slot
// in its bucket, and per bucket the set of slots freed by removals. The table
// itself keeps its buckets (each slot the whole header address and the size
// it was registered with), growth and walk order; the index only makes
// lookup, removal and reuse of the lowest freed slot take constant time.
// Lookup and insertion run on every block, so they are inline here.
#ifndef FENDRO_ALLOC_VLAADDRINDEX_H_
#define FENDRO_ALLOC_VLAADDRINDEX_H_

#include <cstdint>

/// One registered header in 8 bytes, eight to a cache line: the low 32 bits
/// of its address (the key) and where it stands in its bucket. The key
/// alone does not tell two headers 4 GB apart; a lookup confirms a matching
/// key against the whole address in the bucket's slot. Headers with the same
/// key always share a bucket (its number comes from the low 20 bits), so
/// the slot of a matching entry is always one of the looked-up header's
/// bucket.
struct vlaAddrEntry {
  uint32_t key;
  uint32_t place;  ///< the slot + 1; 0 marks an empty place
  uint32_t slot() const { return place - 1; }
};

inline uint32_t VlaIndexKey(uintptr_t header) {
  return static_cast<uint32_t>(header);
}

/// Open addressing with linear probing, at most half full; removals shift
/// the following entries back, so no tombstones build up.
struct vlaAddrIndex {
  vlaAddrEntry* entries = nullptr;
  uint32_t capacity = 0;  ///< a power of two (at least 1024), or 0
  uint32_t count = 0;
  // The shape of the home function for this capacity, kept so that every
  // lookup does not work it out again (see VlaIndexHome).
  uint32_t hashShift = 0;
  uint32_t runBits = 0;
  uint32_t runMask = 0;
};

// Home places keep neighbours together: the headers of one 1-KB region of
// memory share a group of 64 places, and within the group each header's
// place is its 16-byte unit in the region. The group comes from a
// multiplicative hash of the region number (its top bits are the well-mixed
// ones); in an index of 4096 groups or more, sixteen consecutive regions
// take sixteen consecutive groups, a run placed by the hash of the run's
// number. A container built
// or destroyed in address order (consecutive slab elements, the C library's
// heap growing upwards) then walks the index a cache line at a time instead
// of missing the cache and the TLB on every block, and in sequential
// stretches of 16 KB that the cache prefetches.
inline constexpr int kIndexRegionShift = 10;
inline constexpr int kIndexUnitShift = 4;
inline constexpr int kIndexGroupBits = kIndexRegionShift - kIndexUnitShift;

inline constexpr int kIndexRunBits = 4;
inline constexpr int kIndexRunMinGroupBits = 12;

inline uint32_t VlaIndexHomeWith(uint32_t key, uint32_t hashShift, uint32_t runBits,
                                 uint32_t runMask) {
  const uint64_t region = key >> kIndexRegionShift;
  const uint64_t spread = (region >> runBits) * 0x9E3779B97F4A7C15ull;
  const auto group = (static_cast<uint32_t>(spread >> hashShift) & ~runMask) |
                     (static_cast<uint32_t>(region) & runMask);
  return group << kIndexGroupBits | ((key >> kIndexUnitShift) & ((1u << kIndexGroupBits) - 1));
}

/// Sets the shape of the home function for a capacity (a power of two, at least 1024).
inline void VlaIndexShape(vlaAddrIndex& index, uint32_t capacity) {
  const uint32_t groupBits = static_cast<uint32_t>(__builtin_ctz(capacity)) - kIndexGroupBits;
  index.hashShift = 64 - groupBits;
  // A small index keeps every region's group apart: runs would leave it only
  // a handful of places to put them.
  index.runBits = groupBits >= kIndexRunMinGroupBits ? kIndexRunBits : 0;
  index.runMask = (1u << index.runBits) - 1;
}

/// The home place of a key in the index as it stands.
inline uint32_t VlaIndexHome(const vlaAddrIndex& index, uint32_t key) {
  return VlaIndexHomeWith(key, index.hashShift, index.runBits, index.runMask);
}

/// Doubles the index (or makes the first one); false when memory was refused
/// (the index is then unchanged).
bool VlaIndexGrow(vlaAddrIndex& index);

/// Makes room for one more entry; false when memory was refused (the index
/// is then unchanged).
inline bool VlaIndexReserve(vlaAddrIndex& index) {
  if (__builtin_expect(index.count + 1 <= index.capacity / 2, 1)) {
    return true;
  }
  return VlaIndexGrow(index);
}

/// The entry of a header, or null. `holds(slot)` tells whether the slot of
/// an entry with the header's key holds that header (the whole address).
template <typename Holds>
inline vlaAddrEntry* VlaIndexFind(const vlaAddrIndex& index, uintptr_t header, Holds holds) {
  if (index.capacity == 0 || header == 0) {
    return nullptr;
  }
  const uint32_t key = VlaIndexKey(header);
  const uint32_t mask = index.capacity - 1;
  for (uint32_t i = VlaIndexHome(index, key);; i = (i + 1) & mask) {
    vlaAddrEntry& entry = index.entries[i];
    if (entry.place == 0) {
      return nullptr;
    }
    if (entry.key == key && holds(entry.slot())) {
      return &entry;
    }
  }
}

/// Adds a header that is not in the index; VlaIndexReserve must have succeeded.
inline void VlaIndexInsert(vlaAddrIndex& index, uintptr_t header, uint32_t slot) {
  const uint32_t key = VlaIndexKey(header);
  const uint32_t mask = index.capacity - 1;
  uint32_t i = VlaIndexHome(index, key);
  while (index.entries[i].place != 0) {
    i = (i + 1) & mask;
  }
  index.entries[i] = {key, slot + 1};
  ++index.count;
}

/// Removes an entry whose run goes on past it (the rest of VlaIndexEraseEntry).
void VlaIndexEraseShift(vlaAddrIndex& index, vlaAddrEntry* entry);
/// Removes the entry that VlaIndexFind gave (the index unchanged since). An
/// entry that ends its run is simply cleared, which is the common case.
inline void VlaIndexEraseEntry(vlaAddrIndex& index, vlaAddrEntry* entry) {
  const uint32_t next = static_cast<uint32_t>(entry - index.entries + 1) & (index.capacity - 1);
  if (__builtin_expect(index.entries[next].place == 0, 1)) {
    *entry = {0, 0};
    --index.count;
    return;
  }
  VlaIndexEraseShift(index, entry);
}

/// The slots of one bucket that hold 0, as a tree of 64-bit words: a bit in
/// level k says that word (bit number) of level k - 1 has a bit set. The
/// lowest marked slot is kept beside the tree, so that reuse reads one field;
/// when it is taken, the next one is found from there upwards, which in the
/// common case reads only the leaf word just used.
inline constexpr int kSlotLevels = 6;
inline constexpr uint32_t kNoSlot = UINT32_MAX;
struct vlaSlotSet {
  uint64_t* words[kSlotLevels] = {};
  uint32_t wordCount[kSlotLevels] = {};
  uint32_t capacity = 0;     ///< slots that can be marked
  int depth = 0;             ///< levels in use; the top one is a single word
  uint32_t first = kNoSlot;  ///< the lowest marked slot, kNoSlot when none is
};

/// Makes the set hold at least capacity slots; false when memory was refused
/// (the set is then unchanged).
bool VlaSlotsGrow(vlaSlotSet& set, uint32_t capacity);
/// Marks a slot whose leaf word is empty (the rest of VlaSlotsMark).
void VlaSlotsMarkRest(vlaSlotSet& set, uint32_t slot);
inline void VlaSlotsMark(vlaSlotSet& set, uint32_t slot) {
  if (set.depth != 0) {
    uint64_t& leaf = set.words[0][slot >> 6];
    // A leaf word that already holds a mark is already marked further up.
    if (leaf != 0) {
      leaf |= uint64_t{1} << (slot & 63);
      if (slot < set.first) {
        set.first = slot;
      }
      return;
    }
  }
  VlaSlotsMarkRest(set, slot);
}
/// Unmarks a slot whose leaf word keeps other marks; the rest goes to
/// VlaSlotsUnmark.
void VlaSlotsUnmarkRest(vlaSlotSet& set, uint32_t slot);
inline void VlaSlotsUnmark(vlaSlotSet& set, uint32_t slot) {
  if (set.depth != 0) {
    uint64_t& leaf = set.words[0][slot >> 6];
    const uint64_t rest = leaf & ~(uint64_t{1} << (slot & 63));
    // The next mark above the lowest one, in the same leaf word.
    const uint64_t above = (slot & 63) == 63 ? 0 : rest & (~uint64_t{0} << ((slot & 63) + 1));
    if (above != 0 && slot == set.first) {
      leaf = rest;
      set.first = (slot & ~63u) | static_cast<uint32_t>(__builtin_ctzll(above));
      return;
    }
  }
  VlaSlotsUnmarkRest(set, slot);
}
/// The lowest marked slot, or -1.
inline int64_t VlaSlotsFirst(const vlaSlotSet& set) {
  return set.first == kNoSlot ? -1 : int64_t{set.first};
}

#endif  // FENDRO_ALLOC_VLAADDRINDEX_H_
