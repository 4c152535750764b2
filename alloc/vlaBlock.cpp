// Tracked blocks at levels 1 and 2: forming, checking and releasing them, and
// the table of live header addresses with its walk and its scan.
#include <cstring>

#include "alloc/vlaBookedTable.h"
#include "alloc/vlaRoutines.h"

namespace {

char* headerOf(const void* user) {
  return static_cast<char*>(const_cast<void*>(user)) - kHeaderBytes;
}
uintptr_t addressOf(const void* at) {
  return reinterpret_cast<uintptr_t>(at);
}

vlaAddrBucket& bucketOf(uintptr_t header) {
  return vla.addrBuckets[VlaAddrBucketNumber(header)];
}

// The name that the errors of a block are counted on: its header's at level
// 2 (where a record books them), none below.
const char* nameOfHandle(uint32_t handle) {
  return vla.debugLevel == DbgLvl_Xref ? VlaNameOf(handle) : nullptr;
}

void reportTableSpace() {
  VlaReportError(kErrTableSpace, nullptr, kRtnAddAddr, nullptr);
}

// Where a registered header was found: its index entry and its bucket.
struct vlaFound {
  vlaAddrEntry* entry = nullptr;
  vlaAddrBucket* bucket = nullptr;
};

inline vlaFound findHeader(uintptr_t header) {
  vlaAddrBucket& bucket = bucketOf(header);
  const vlaAddrSlot* slots = bucket.entries;
  return {VlaIndexFind(vla.addrIndex, header,
                       [slots, header](uint32_t slot) { return slots[slot].header == header; }),
          &bucket};
}

// Clears a registered header's slot, given where it was found.
inline void removeEntry(uintptr_t header, const vlaFound& found) {
  const uint32_t slot = found.entry->slot();
  VlaIndexEraseEntry(vla.addrIndex, found.entry);
  vlaAddrBucket& bucket = *found.bucket;
  bucket.entries[slot].header = 0;
  VlaSlotsMark(bucket.freeSlots, slot);
  if (vla.tableInsideCheck) {
    velmo_buffer_check(reinterpret_cast<void*>(header), vla.tableFenceCheck, vla.tableInsideCheck);
  }
}

// The classification itself, inline in the release, which runs on every block.
template <bool marked>
inline vlaBlockState classify(const void* user, vlaHeaderView* view, vlaFound* found) {
  const char* header = headerOf(user);
  *found = findHeader(addressOf(header));
  if (!found->entry) {
    // A pointer the table does not know is read only when its header lies in
    // an arena slab, which the allocator never gives back: there a released
    // element still carries its name handle and released mark. Memory that
    // went back to the C library is never read again, so a second release of
    // a block above the threshold reads as an invalid pointer.
    if (addressOf(user) >= kHeaderBytes && VlaInSlab(addressOf(header), kHeaderBytes) &&
        VlaPeekTagAs<marked>(header + kLeadTagOffset, kReleasedMark)) {
      view->handle = VlaPeek32As<marked>(header + kHandleOffset);
      return vlaBlockState::released;
    }
    return vlaBlockState::unknown;
  }
  char fields[kHeaderBytes];
  VlaCopyAs<marked>(fields, header, sizeof fields);
  view->userSize = VlaRead32(fields + kSizeOffset);
  view->memoryClass = static_cast<int32_t>(VlaRead32(fields + kClassOffset));
  view->handle = VlaRead32(fields + kHandleOffset);
  if (VlaTagIs(fields + kLeadTagOffset, kReleasedMark)) {
    return vlaBlockState::released;
  }
  // A size word or class that is not the one registered is damage in front
  // of the user area too; trusting it would read and fill past the block.
  const uint32_t registered = found->bucket->entries[found->entry->slot()].userSize;
  if (!VlaTagIs(fields + kLeadTagOffset, kLiveTag) || view->userSize != registered ||
      static_cast<uint32_t>(view->memoryClass) > NonStandard) {
    return vlaBlockState::damaged;
  }
  return vlaBlockState::live;
}

}  // namespace

void VlaCountFault(vlaFault fault, const char* name) {
  const bool overwrite = fault == vlaFault::overwrite;
  if (vla.debugLevel == DbgLvl_Xref) {
    if (vlaIdRecord* record = VlaFindIdStat(name)) {
      VlaBump(overwrite ? record->overwrites : record->invalidFrees);
    }
  }
  VlaBump(overwrite ? vla.overwriteCount : vla.invalidFreeCount);
}

vlaBlockState VlaClassifyBlock(const void* user, vlaHeaderView* view, vlaAddrEntry** found) {
  vlaFound at;
  const vlaBlockState state =
      vla.checker ? classify<true>(user, view, &at) : classify<false>(user, view, &at);
  if (found) {
    *found = at.entry;
  }
  return state;
}

namespace {

// Gives a bucket whose entries are all in use its first array or 120 more
// entries, with the listing rows and booking of the growth; false when the
// memory was refused (reported, and the bucket left as it was). The entries
// are obtained by doubling but booked by 120: a bucket of many entries is
// not copied on every growth, while every figure stays the booked one.
__attribute__((noinline)) bool growBucket(vlaAddrBucket& bucket) {
  vlaTableGrowth growth(bucket.entries, bucket.capacity * kAddrEntryBytes,
                        kAddrGrowEntries * kAddrEntryBytes, "___VlaAddAddr", kRtnAddAddr);
  const uint32_t capacity = bucket.capacity + kAddrGrowEntries;
  uint32_t reserved = bucket.reserved;
  if (capacity > reserved) {
    reserved = reserved * 2 > capacity ? reserved * 2 : capacity;
    if (!VlaSlotsGrow(bucket.freeSlots, reserved) ||
        !growth.reserve(sizeof(vlaAddrSlot) * reserved)) {
      growth.refuse();
      return false;
    }
  }
  bucket.entries = static_cast<vlaAddrSlot*>(growth.commit());
  bucket.capacity = capacity;
  bucket.reserved = reserved;
  return true;
}

// The registration itself, inline in the hand-out, which runs on every block;
// false when the table had no room (reported).
inline __attribute__((always_inline)) bool addAddr(uintptr_t header, uint32_t userSize) {
  if (vla.tableInsideCheck) {
    velmo_buffer_check(reinterpret_cast<void*>(header), vla.tableFenceCheck, vla.tableInsideCheck);
  }
  // The index makes room first, so that a refusal leaves the table as it was.
  if (!VlaIndexReserve(vla.addrIndex)) {
    reportTableSpace();
    return false;
  }
  vlaAddrBucket& bucket = bucketOf(header);
  const uint32_t freed = bucket.freeSlots.first;
  if (freed != kNoSlot) {
    bucket.entries[freed] = {header, userSize};
    VlaSlotsUnmark(bucket.freeSlots, freed);
    VlaIndexInsert(vla.addrIndex, header, freed);
    return true;
  }
  if (__builtin_expect(bucket.inUse == bucket.capacity, 0) && !growBucket(bucket)) {
    return false;
  }
  bucket.entries[bucket.inUse] = {header, userSize};
  VlaIndexInsert(vla.addrIndex, header, bucket.inUse);
  ++bucket.inUse;
  return true;
}

template <bool marked>
void* allocLevel0(uint32_t size) {
  if (size == 0) {
    return nullptr;
  }
  // A size so large that the overhead would wrap the 32-bit request is one
  // that system memory could not serve.
  if (__builtin_expect(size > UINT32_MAX - kLevel0Overhead, 0)) {
    vla.lastRequestSize = UINT32_MAX;
    VlaSystemRefused(UINT32_MAX);
    return nullptr;
  }
  const uint32_t request = size + kLevel0Overhead;
  vla.lastRequestSize = request;
  void* block = VlaSystemRequest<marked>(request);
  if (!block) {
    return nullptr;
  }
  VlaUpdateTotals(request);
  VlaWrite32(block, size);
  if constexpr (marked) {
    VlaCheckerHandOut(block, kLevel0Overhead, size, VlaSpanOf(request), false);
  }
  return static_cast<char*>(block) + kLevel0Overhead;
}

}  // namespace

void VlaAddAddr(uintptr_t header, uint32_t userSize) {
  addAddr(header, userSize);
}

void* VlaAllocLevel0Block(uint32_t size) {
  return vla.checker ? allocLevel0<true>(size) : allocLevel0<false>(size);
}

vlaErrorCode VlaFreeLevel0Marked(void* user) {
  void* block = static_cast<char*>(user) - kLevel0Overhead;
  const uint32_t size = VlaPeek32(block);
  const uint32_t total = size + kLevel0Overhead;
  VlaPoke32(block, total);
  vla.lastReleasedSize = total;
  VlaBump(vla.currentTotal, -int64_t{total});
  VlaCheckerGiveBack(user, size);
  VlaSysFreeMarked(block, kLevel0Overhead);
  return kErrNone;
}

namespace {

template <bool marked>
void* allocChecked(uint32_t size, int memoryClass, vlaErrorCode* errorCode) {
  if (size == 0) {
    *errorCode = kErrZeroLength;
    return nullptr;
  }
  if (size > UINT32_MAX - kCheckOverhead) {
    vla.lastRequestSize = UINT32_MAX;
    VlaSystemRefused(UINT32_MAX);
    return nullptr;
  }
  const uint32_t request = size + kCheckOverhead;
  vla.lastRequestSize = request;
  char* header = static_cast<char*>(VlaSystemRequest<marked>(request));
  if (!header) {
    return nullptr;
  }
  const bool registered = addAddr(addressOf(header), size);
  const int32_t cls = VlaClassOf(memoryClass);
  if (__builtin_expect(!registered, 0)) {
    ++vla.unregisteredBlocks;
    VlaBump(vla.unregisteredBytes[cls], size);
  }
  VlaBump(VlaClassTotal(vla.context, cls), size);
  VlaBump(vla.context.bufferHeaderBytes, kCheckOverhead);
  // The current total is the sum of the booked fields, which grew by the
  // request: it grows by the same, without adding the five again.
  VlaUpdateTotals(request);
  // The whole header in one store: size, class, an empty name handle, the live tag.
  uint32_t fields[4] = {size, static_cast<uint32_t>(cls), 0, 0};
  std::memcpy(&fields[3], kLiveTag, 4);
  std::memcpy(header, fields, sizeof fields);
  char* user = header + kHeaderBytes;
  if (size < kFillLimit) {
    VlaFill(user, kNewFill, size);
  }
  std::memcpy(user + size, kLiveTag, 4);
  if constexpr (marked) {
    VlaCheckerHandOut(header, kHeaderBytes, size, VlaSpanOf(request), size < kFillLimit);
  }
  return user;
}

}  // namespace

void* VlaAllocCheckedBlock(uint32_t size, int memoryClass, vlaErrorCode* errorCode) {
  return vla.checker ? allocChecked<true>(size, memoryClass, errorCode)
                     : allocChecked<false>(size, memoryClass, errorCode);
}

namespace {

template <bool marked>
vlaErrorCode freeChecked(void* user, vlaHeaderView& view) {
  char* header = headerOf(user);
  vla.lastReleasedSize = 0;
  vlaFound found;
  switch (classify<marked>(user, &view, &found)) {
    case vlaBlockState::released:
      VlaCountFault(vlaFault::invalidFree, nameOfHandle(view.handle));
      return kErrAlreadyFreed;
    case vlaBlockState::unknown:
      VlaBump(vla.invalidFreeCount);
      return kErrInvalidPointer;
    case vlaBlockState::damaged:
      VlaCountFault(vlaFault::overwrite, nameOfHandle(view.handle));
      return kErrOverwriteBefore;
    case vlaBlockState::live:
      break;
  }
  vlaErrorCode result = kErrNone;
  if (!VlaPeekTagAs<marked>(static_cast<char*>(user) + view.userSize, kLiveTag)) {
    VlaCountFault(vlaFault::overwrite, nameOfHandle(view.handle));
    result = kErrOverwriteBeyond;
  }
  VlaCopyAs<marked>(header + kLeadTagOffset, kReleasedMark, 4);
  if (view.userSize < kFillLimit) {
    VlaFill(user, kReleasedFill, view.userSize);
  }
  const uint32_t total = view.userSize + kCheckOverhead;
  VlaBump(VlaClassTotal(vla.context, view.memoryClass), -int64_t{view.userSize});
  VlaBump(vla.context.bufferHeaderBytes, -int64_t{kCheckOverhead});
  // The booked fields shrank by the block's total size, and so does their
  // sum; a smaller total never passes the maximum.
  VlaBump(vla.currentTotal, -int64_t{total});
  VlaPoke32As<marked>(header + kSizeOffset, total);
  vla.lastReleasedSize = total;
  // The index is unchanged since the classification found the entry, so the
  // removal goes through it instead of a second lookup.
  if constexpr (marked) {
    VlaCheckerGiveBack(user, view.userSize);
    VlaSysFreeMarked(header, kHeaderBytes);
  } else {
    SysFree(header);
  }
  removeEntry(addressOf(header), found);
  return result;
}

}  // namespace

vlaErrorCode VlaFreeCheckedBlock(void* user, vlaHeaderView* view) {
  vlaHeaderView own;
  vlaHeaderView& seen = view ? *view : own;
  return vla.checker ? freeChecked<true>(user, seen) : freeChecked<false>(user, seen);
}

void VlaRemoveAddr(uintptr_t header) {
  const vlaFound found = findHeader(header);
  if (!found.entry) {
    VlaReportError(kErrInternal, nullptr, kRtnRemoveAddr, nullptr);
    return;
  }
  removeEntry(header, found);
}

vlaAddrEntry* VlaFindEntry(uintptr_t header) {
  return findHeader(header).entry;
}

vlaAddrSlot* VlaFindAddr(uintptr_t header) {
  const vlaFound found = findHeader(header);
  return found.entry ? &found.bucket->entries[found.entry->slot()] : nullptr;
}

uintptr_t VlaNextAddr(int next) {
  if (next == 0) {
    vla.cursorBucket = 0;
    vla.cursorSlot = 0;
    return 0;
  }
  while (vla.cursorBucket < kAddrBuckets) {
    const vlaAddrBucket& bucket = vla.addrBuckets[vla.cursorBucket];
    while (vla.cursorSlot < bucket.inUse) {
      const uintptr_t entry = bucket.entries[vla.cursorSlot++].header;
      if (entry != 0) {
        return entry;
      }
    }
    ++vla.cursorBucket;
    vla.cursorSlot = 0;
  }
  return 0;
}

int velmo_buffer_check(const void* address, int fenceCheck, int insideCheck) {
  if (vla.debugLevel == DbgLvl_None || (!fenceCheck && !insideCheck)) {
    return 0;
  }
  int problems = 0;
  const uintptr_t at = addressOf(address);
  VlaNextAddr(0);
  for (uintptr_t h = VlaNextAddr(1); h != 0; h = VlaNextAddr(1)) {
    const char* header = reinterpret_cast<const char*>(h);
    const uint32_t size = VlaFindAddr(h)->userSize;
    if (address && insideCheck && size > static_cast<uint32_t>(vla.context.smallThreshold) &&
        at > h && at < h + size + kCheckOverhead) {
      VlaReportError(kErrInsideBuffer, nullptr, kRtnAddAddr, address);
      ++problems;
    }
    if (fenceCheck) {
      if (VlaPeekTag(header + kLeadTagOffset, kLiveTag)) {
        if (!VlaPeekTag(header + kHeaderBytes + size, kLiveTag)) {
          VlaReportError(kErrOverwriteBeyond, VlaNameOf(VlaPeek32(header + kHandleOffset)),
                         kRtnBufferCheck, header + kHeaderBytes);
          ++problems;
        }
      } else {
        VlaReportError(kErrOverwriteBefore, nullptr, kRtnBufferCheck, header + kHeaderBytes);
        ++problems;
      }
    }
  }
  return problems;
}

void VlaInitTables(int debugLevel, FILE* stream, int fenceCheck, int insideCheck) {
  vla.errorStream = stream;
  vla.tableFenceCheck = fenceCheck;
  vla.tableInsideCheck = insideCheck;
  if (debugLevel != DbgLvl_None) {
    for (vlaAddrBucket& bucket : vla.addrBuckets) {
      bucket.entries = nullptr;
      bucket.capacity = bucket.inUse = bucket.reserved = 0;
    }
  }
  if (debugLevel == DbgLvl_Xref) {
    for (vlaIdBucket& bucket : vla.idBuckets) {
      bucket = vlaIdBucket{};
    }
  }
}
