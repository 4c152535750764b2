// The index beside the address table: a hash from header address to its slot
// (and user size), and per bucket the set of slots freed by removals. The
// table itself keeps its buckets, growth and walk order; the index only makes
// lookup, removal and reuse of the lowest freed slot take constant time.
#ifndef FENDRO_ALLOC_VLAADDRINDEX_H_
#define FENDRO_ALLOC_VLAADDRINDEX_H_

#include <cstdint>

/// One registered header: where it stands in its bucket, and the user size it
/// was registered with, which a release trusts over the header's own word.
struct vlaAddrEntry {
  uintptr_t header;  ///< 0 marks an empty place
  uint32_t slot;
  uint32_t userSize;
};

/// Open addressing with linear probing, at most half full; removals shift
/// the following entries back, so no tombstones build up.
struct vlaAddrIndex {
  vlaAddrEntry* entries = nullptr;
  uint32_t capacity = 0;  ///< a power of two, or 0
  uint32_t count = 0;
};

/// Makes room for one more entry; false when memory was refused (the index
/// is then unchanged).
bool VlaIndexReserve(vlaAddrIndex& index);
/// The entry of a header, or null.
vlaAddrEntry* VlaIndexFind(const vlaAddrIndex& index, uintptr_t header);
/// Adds a header that is not in the index; VlaIndexReserve must have succeeded.
void VlaIndexInsert(vlaAddrIndex& index, uintptr_t header, uint32_t slot, uint32_t userSize);
/// Removes a header; false when it was not there.
bool VlaIndexErase(vlaAddrIndex& index, uintptr_t header, uint32_t* slot);
/// Removes the entry that VlaIndexFind gave (the index unchanged since).
void VlaIndexEraseEntry(vlaAddrIndex& index, vlaAddrEntry* entry);

/// The slots of one bucket that hold 0, as a tree of 64-bit words: a bit in
/// level k says that word (bit number) of level k - 1 has a bit set. The
/// lowest marked slot is found in one step per level.
inline constexpr int kSlotLevels = 6;
struct vlaSlotSet {
  uint64_t* words[kSlotLevels] = {};
  uint32_t wordCount[kSlotLevels] = {};
  uint32_t capacity = 0;  ///< slots that can be marked
  int depth = 0;          ///< levels in use; the top one is a single word
};

/// Makes the set hold at least capacity slots; false when memory was refused
/// (the set is then unchanged).
bool VlaSlotsGrow(vlaSlotSet& set, uint32_t capacity);
void VlaSlotsMark(vlaSlotSet& set, uint32_t slot);
void VlaSlotsUnmark(vlaSlotSet& set, uint32_t slot);
/// The lowest marked slot, or -1.
int64_t VlaSlotsFirst(const vlaSlotSet& set);

#endif  // FENDRO_ALLOC_VLAADDRINDEX_H_
