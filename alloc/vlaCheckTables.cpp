// The allocator's tables held against one another: every registered block,
// every bucket of the address table with its freed slots, the index beside
// it, the byte totals against the blocks, the arenas and, at level 2, the
// identifier table and its name copies. For tests and fuzzers, after every
// step; nothing on an allocation path calls it.
#include <cstring>

#include "alloc/vlaRoutines.h"

namespace {

// Bit 0 of a word stands for its lowest slot: slot 70 is bit 6 of word 1. A set of depth 0 has no
// level to read, so the depth is tested first.
bool slotMarked(const vlaSlotSet& set, uint32_t slot) {
  return set.depth != 0 && (set.words[0][slot >> 6] >> (slot & 63) & 1) != 0;
}

// Each upper word of the freed-slot tree marks exactly its non-empty words
// below.
bool slotTreeConsistent(const vlaSlotSet& set) {
  for (int k = 1; k < set.depth; ++k) {
    for (uint32_t w = 0; w < set.wordCount[k - 1]; ++w) {
      const bool marked = (set.words[k][w >> 6] >> (w & 63) & 1) != 0;
      if (marked != (set.words[k - 1][w] != 0)) {
        return false;
      }
    }
  }
  return true;
}

// Returns the text of the first broken rule, or null. live and userBytes are added to, not reset,
// so that the caller gets sums over the buckets it passes in turn. Array bounds are tested before
// slots, because the later tests index by what the earlier ones have confirmed.
const char* checkBucket(uint32_t number, const vlaAddrBucket& bucket, uint32_t* live,
                        int64_t* userBytes) {
  if (bucket.inUse > bucket.capacity || bucket.capacity > bucket.reserved ||
      bucket.capacity % kAddrGrowEntries != 0 ||
      (bucket.entries == nullptr) != (bucket.reserved == 0)) {
    return "an address-table bucket's count, booked capacity and array disagree";
  }
  // A tree shorter than the array would make slotMarked read past its words in the loop below.
  if (bucket.freeSlots.capacity < bucket.reserved || !slotTreeConsistent(bucket.freeSlots)) {
    return "a bucket's freed-slot tree does not cover its array or marks the wrong words";
  }
  // Stays kNoSlot when no slot is freed, and the tree's first must then say the same.
  uint32_t lowestFreed = kNoSlot;
  for (uint32_t slot = 0; slot < bucket.inUse; ++slot) {
    const uintptr_t header = bucket.entries[slot].header;
    if (header == 0) {
      if (!slotMarked(bucket.freeSlots, slot)) {
        return "a freed slot of the address table is not marked free";
      }
      if (lowestFreed == kNoSlot) {
        lowestFreed = slot;
      }
      continue;
    }
    if (slotMarked(bucket.freeSlots, slot)) {
      return "a slot holding a block is marked free";
    }
    if (VlaAddrBucketNumber(header) != number) {
      return "a block is registered in a bucket its address does not select";
    }
    // An address registered in two slots fails here for at least one of them, as the lookup
    // answers with a single slot.
    const vlaAddrEntry* entry = VlaFindEntry(header);
    if (!entry || entry->slot() != slot) {
      return "a registered block is missing from the index or indexed at another slot";
    }
    ++*live;
    *userBytes += bucket.entries[slot].userSize;
  }
  if (bucket.freeSlots.first != lowestFreed) {
    return "a bucket's lowest freed slot is not the one kept beside its tree";
  }
  // Runs to the tree's capacity, which may exceed the booked and the reserved entries, so stray
  // marks in its tail are found too.
  for (uint32_t slot = bucket.inUse; slot < bucket.freeSlots.capacity; ++slot) {
    if (slotMarked(bucket.freeSlots, slot)) {
      return "a slot beyond the entries in use is marked free";
    }
  }
  return nullptr;
}

const char* checkAddressTable() {
  uint32_t live = 0;
  int64_t userBytes = 0;
  for (uint32_t number = 0; number < kAddrBuckets; ++number) {
    if (const char* broken = checkBucket(number, vla.addrBuckets[number], &live, &userBytes)) {
      return broken;
    }
  }
  const vlaAddrIndex& index = vla.addrIndex;
  // Each live block was found in the index above, so an equal count rules out leftover entries.
  // The index may be at most half full: 32 entries at a capacity of 64.
  if (index.count != live || index.count > index.capacity / 2) {
    return "the index does not hold exactly the registered blocks";
  }
  // A key's low 20 bits select its bucket, so every entry names a slot of
  // the bucket its key selects, and that slot holds an address with the key.
  for (uint32_t i = 0; i < index.capacity; ++i) {
    const vlaAddrEntry& entry = index.entries[i];
    if (entry.place == 0) {
      continue;
    }
    const vlaAddrBucket& bucket = vla.addrBuckets[VlaAddrBucketNumber(entry.key)];
    if (entry.slot() >= bucket.inUse ||
        VlaIndexKey(bucket.entries[entry.slot()].header) != entry.key) {
      return "an index entry names a slot that does not hold an address with its key";
    }
  }
  // Every block handed out is booked: the registered ones and those the
  // table had no room for.
  const vlaContext& c = vla.context;
  // Widened to 64 bits before adding; both sides then go through VlaWrap, so they are compared as
  // the counters keep them.
  const int64_t unregistered = int64_t{vla.unregisteredBytes[Temporary]} +
                               vla.unregisteredBytes[Permanent] +
                               vla.unregisteredBytes[NonStandard];
  if (VlaWrap(int64_t{c.temporaryBytes} + c.permanentBytes + c.nonStandardBytes) !=
      VlaWrap(userBytes + unregistered)) {
    return "the user bytes booked differ from the blocks handed out";
  }
  if (c.bufferHeaderBytes != VlaWrap(int64_t{kCheckOverhead} * (live + vla.unregisteredBlocks))) {
    return "the header bytes booked differ from the blocks handed out";
  }
  if (vla.currentTotal != VlaWrap(int64_t{c.temporaryBytes} + c.permanentBytes +
                                  c.nonStandardBytes + c.bufferHeaderBytes + c.tableBytes)) {
    return "the current total is not the sum of the booked bytes";
  }
  return nullptr;
}

const char* checkIdentifierTable() {
  uint32_t records = 0;
  for (uint32_t number = 0; number < kIdBuckets; ++number) {
    const vlaIdBucket& bucket = vla.idBuckets[number];
    if (bucket.count > bucket.capacity || bucket.capacity % kIdGrowRecords != 0 ||
        (bucket.records == nullptr) != (bucket.capacity == 0)) {
      return "an identifier bucket's count, capacity and array disagree";
    }
    for (uint32_t i = 0; i < bucket.count; ++i) {
      const vlaIdRecord& record = bucket.records[i];
      if (!record.name || VlaIdHash(record.name) % kIdBuckets != number) {
        return "an identifier record stands in a bucket its name does not select";
      }
      // Equal neighbours fail as well, so a name can have only one record. Plain strcmp serves
      // because the stored copies are already cut to length.
      if (i > 0 && std::strcmp(bucket.records[i - 1].name, record.name) >= 0) {
        return "the records of an identifier bucket are not in ascending order";
      }
      // Compares pointers, not text: the handle must lead to this very copy.
      if (VlaNameOf(record.handle) != record.name) {
        return "an identifier record's handle does not name its own name copy";
      }
    }
    records += bucket.count;
  }
  // Adding an identifier raises nameCount and one bucket's count by one each, so the sums agree
  // unless a copy was left without a record.
  if (records != vla.nameCount) {
    return "a name copy in the pool has no identifier record";
  }
  return nullptr;
}

const char* checkArenas() {
  for (int32_t i = 0; i < vla.arenaCount + vla.nodeClassCount; ++i) {
    const vlaArena& arena = vla.arenas[i];
    // Elements handed out and not yet returned: 5 allocations and 2 releases leave 3, which
    // provided must cover.
    const int64_t inUse = int64_t{arena.allocations} - arena.releases;
    if (inUse < 0 || inUse > arena.provided || arena.provided % vla.context.slabElements != 0) {
      return "an arena hands out more elements than its slabs provide";
    }
  }
  return nullptr;
}

}  // namespace

// Totals and arenas are checked at every setting, the address table only when the allocator is
// enabled and not at DbgLvl_None, the identifier table only at DbgLvl_Xref. Null means that no
// rule was broken.
const char* VlaCheckTables() {
  if (vla.currentTotal > vla.maximumTotal) {
    return "the current total is above the maximum total";
  }
  if (const char* broken = checkArenas()) {
    return broken;
  }
  if (!vla.enabled || vla.debugLevel == DbgLvl_None) {
    return nullptr;
  }
  if (const char* broken = checkAddressTable()) {
    return broken;
  }
  if (vla.debugLevel == DbgLvl_Xref) {
    return checkIdentifierTable();
  }
  return nullptr;
}
