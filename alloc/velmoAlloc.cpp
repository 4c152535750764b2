// The allocator's entry points: malloc, calloc, realloc, osrealloc, free and
// grow-array at every debug level and before configuration.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "alloc/vlaRoutines.h"

namespace {

const char* nameOfBlock(const vlaHeaderView& view) {
  return vla.debugLevel == DbgLvl_Xref ? VlaNameOf(view.handle) : nullptr;
}

void setHandle(void* user, uint32_t handle) {
  VlaPoke32(static_cast<char*>(user) - kHeaderBytes + kHandleOffset, handle);
}

uint32_t level0UserSize(const void* user) {
  return VlaPeek32(static_cast<const char*>(user) - kLevel0Overhead);
}

// A new block at levels 1 and 2, booked under its identifier at level 2 (xref)
// (at level 1 the new header's name handle is already 0).
template <bool xref>
inline void* allocTracked(uint32_t size, const char* identifier, int memoryClass,
                          vlaOperation operation, vlaRoutine routine) {
  vlaErrorCode error = kErrNone;
  void* block = VlaAllocCheckedBlock(size, memoryClass, &error);
  if constexpr (xref) {
    if (block) {
      setHandle(block, VlaAccumIdStats(operation, static_cast<int32_t>(size), identifier,
                                       VlaClassOf(memoryClass)));
    }
  }
  if (__builtin_expect(error != kErrNone, 0)) {
    VlaReportError(error, identifier, routine, nullptr);
  }
  return block;
}

void* allocTrackedAtLevel(uint32_t size, const char* identifier, int memoryClass,
                          vlaOperation operation, vlaRoutine routine) {
  return vla.debugLevel == DbgLvl_Xref
             ? allocTracked<true>(size, identifier, memoryClass, operation, routine)
             : allocTracked<false>(size, identifier, memoryClass, operation, routine);
}

// The errors of a block given to realloc or osrealloc that is not live; the
// identifier names the record and the report.
void refuseResize(vlaBlockState state, const char* identifier, void* block) {
  switch (state) {
    case vlaBlockState::released:
      VlaCountFault(vlaFault::invalidFree, identifier);
      VlaReportError(kErrReallocFreed, identifier, kRtnRealloc, block);
      break;
    case vlaBlockState::unknown:
      VlaBump(vla.invalidFreeCount);
      VlaReportError(kErrReallocInvalid, identifier, kRtnRealloc, block);
      break;
    case vlaBlockState::damaged:
      VlaCountFault(vlaFault::overwrite, identifier);
      VlaReportError(kErrOverwriteBefore, nullptr, kRtnRealloc, block);
      break;
    case vlaBlockState::live:
      break;
  }
}

// Releases the old block of a realloc or osrealloc, with its report and row.
void releaseResized(void* block, const char* identifier) {
  const vlaErrorCode code = VlaFreeBlock(block);
  if (code != kErrNone) {
    VlaReportError(code, identifier, kRtnRealloc, block);
  }
  if (vla.printFlag) {
    vlalcprinta(block, vla.lastReleasedSize, kRowReallocFree, identifier);
  }
}

// The C library's copy of a tracked block's user area for osrealloc, the
// tracked block released; null, and the block kept, when refused.
void* copyToRuntime(void* block, uint32_t size, const char* identifier) {
  vla.lastRequestSize = size;
  void* copy = vla.runtimeMalloc(size);
  if (copy) {
    std::memcpy(copy, block, size);
    releaseResized(block, identifier);
  }
  return copy;
}

}  // namespace

namespace {

// Keeps the busy flag's stores where they are written: a host may ask for it
// from a signal handler, and with the level-0 path inline nothing else would
// stop the compiler from merging the two stores into one. A signal fence
// orders only what a handler of this thread can see, which leaves the scope's
// hand-over flag in a register.
inline void keepBusyStore() {
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// One entry-point call as a host sees it (velmo_alloc_query): the busy and
// started flags are set on the way in, the busy flag is cleared on the way out.
class vlaEntryScope {
 public:
  vlaEntryScope() {
    vla.busy = 1;
    vla.started = 1;
    keepBusyStore();
  }
  ~vlaEntryScope() {
    if (open_) {
      keepBusyStore();
      vla.busy = 0;
    }
  }
  vlaEntryScope(const vlaEntryScope&) = delete;
  vlaEntryScope& operator=(const vlaEntryScope&) = delete;

  /// Before a last call to a routine that runs under a scope of its own and
  /// so ends this call's too: the call can then be a jump, which keeps the
  /// inline level-0 path free of a stack frame.
  void handOver() { open_ = false; }

 private:
  bool open_ = true;
};

// True when a call can take the level-0 path straight: configured, no
// checking, no listing rows, no memory checker to tell.
inline bool plainLevel0() {
  return vla.enabled != 0 && vla.debugLevel == DbgLvl_None && vla.printFlag == 0 &&
         vla.checker == 0;
}

// True when a call can take the level-1 path straight: configured, checking
// without identifier statistics, no listing rows.
inline bool plainLevel1() {
  return vla.enabled != 0 && vla.debugLevel == DbgLvl_Check && vla.printFlag == 0;
}

// True when a call can take the level-2 path straight: configured, checking
// with identifier statistics, no listing rows.
inline bool plainLevel2() {
  return vla.enabled != 0 && vla.debugLevel == DbgLvl_Xref && vla.printFlag == 0;
}

// velmo_malloc at level 0 without listing rows when the arena part alone
// cannot serve it: a large request, an empty arena, a limit, a size of 0.
__attribute__((noinline)) void* mallocLevel0(uint32_t size) {
  const vlaEntryScope entry;
  return VlaAllocLevel0(size);
}

// velmo_malloc at level 1 or (xref) 2 without listing rows.
template <bool xref>
__attribute__((noinline)) void* mallocChecked(uint32_t size, const char* identifier,
                                              int memoryClass) {
  const vlaEntryScope entry;
  VlaBump(vla.mallocCalls);
  return allocTracked<xref>(size, identifier, memoryClass, kOpMalloc, kRtnMalloc);
}

// velmo_free at level 1 or (xref) 2 of a pointer that is not null; the name
// of the block's identifier (none at level 1).
template <bool xref>
inline const char* releaseTracked(void* block) {
  VlaBump(vla.freeCalls);
  // The header is read only for a block the table knows (or a released
  // arena element); anything else is reported without being touched. The
  // release leaves what it read of the header in the view.
  vlaHeaderView view;
  const vlaErrorCode code = VlaFreeCheckedBlock(block, &view);
  const char* name = nullptr;
  if constexpr (xref) {
    name = VlaNameOf(view.handle);
    // A damaged trail tag still releases the block, so its bytes leave the
    // identifier too; otherwise the usage rows would keep them for good.
    if (code == kErrNone || code == kErrOverwriteBeyond) {
      VlaAccumIdStats(kOpFree, VlaWrap(-int64_t{view.userSize}), name, view.memoryClass);
    }
  }
  if (__builtin_expect(code != kErrNone, 0)) {
    VlaReportError(code, name, kRtnFree, block);
  }
  return name;
}

// velmo_free at level 1 or (xref) 2 without listing rows.
template <bool xref>
__attribute__((noinline)) void freeChecked(void* block) {
  const vlaEntryScope entry;
  releaseTracked<xref>(block);
}

__attribute__((noinline)) void* mallocEveryLevel(uint32_t size, const char* identifier,
                                                 int memoryClass) {
  const vlaEntryScope entry;
  void* block;
  if (!vla.enabled) {
    block = vla.runtimeMalloc(size);
    vla.lastRequestSize = size;
  } else if (vla.debugLevel == DbgLvl_None) {
    vlaErrorCode error = kErrNone;
    block = VlaAllocBlock(size, memoryClass, &error);
  } else {
    VlaBump(vla.mallocCalls);
    block = allocTrackedAtLevel(size, identifier, memoryClass, kOpMalloc, kRtnMalloc);
  }
  if (__builtin_expect(vla.printFlag, 0)) {
    vlalcprinta(block, vla.lastRequestSize, kRowMalloc, identifier);
  }
  return block;
}

__attribute__((noinline)) void freeEveryLevel(void* block) {
  const vlaEntryScope entry;
  const char* listed = "velmo_free";
  vla.lastReleasedSize = 0;
  if (!vla.enabled) {
    std::free(block);
  } else if (vla.debugLevel == DbgLvl_None) {
    if (block) {
      VlaFreeBlock(block);
    }
  } else if (!block) {
    VlaBump(vla.freeCalls);
  } else {
    listed =
        vla.debugLevel == DbgLvl_Xref ? releaseTracked<true>(block) : releaseTracked<false>(block);
  }
  if (__builtin_expect(vla.printFlag, 0)) {
    vlalcprinta(block, vla.lastReleasedSize, kRowFree, listed);
  }
}

// velmo_realloc before configuration: the C library's realloc (its malloc
// for a null block).
void* reallocUnconfigured(void* block, uint32_t size, const char* identifier) {
  if (vla.printFlag) {
    vlalcprinta(block, 0, kRowReallocFree, identifier);
  }
  return block ? vla.runtimeRealloc(block, size) : vla.runtimeMalloc(size);
}

// velmo_realloc at level 0: a new block and the old one released; a refused
// new block keeps the old one, a size of 0 only releases it.
void* reallocLevel0(void* block, uint32_t size, const char* identifier, int memoryClass) {
  vlaErrorCode error = kErrNone;
  if (!block) {
    return VlaAllocBlock(size, memoryClass, &error);
  }
  void* result = nullptr;
  if (size != 0) {
    result = VlaAllocBlock(size, memoryClass, &error);
    if (!result) {
      return nullptr;
    }
    std::memcpy(result, block, std::min(size, level0UserSize(block)));
  }
  releaseResized(block, identifier);
  return result;
}

// velmo_realloc at levels 1 and 2: the new block keeps the old block's class
// and (at level 2) identifier, whose record books the difference of sizes.
void* reallocChecked(void* block, uint32_t size, const char* identifier, int memoryClass) {
  VlaBump(vla.reallocCalls);
  if (!block) {
    return allocTrackedAtLevel(size, identifier, memoryClass, kOpRealloc, kRtnRealloc);
  }
  vlaHeaderView view;
  const vlaBlockState state = VlaClassifyBlock(block, &view);
  if (state != vlaBlockState::live) {
    refuseResize(state, identifier, block);
    return nullptr;
  }
  const char* oldName = nameOfBlock(view);
  const int32_t difference = VlaWrap(int64_t{size} - view.userSize);
  const bool xref = vla.debugLevel == DbgLvl_Xref;
  if (size == 0) {
    if (xref) {
      VlaAccumIdStats(kOpRealloc, difference, oldName, view.memoryClass);
    }
    releaseResized(block, identifier);
    return nullptr;
  }
  vlaErrorCode error = kErrNone;
  void* result = VlaAllocBlock(size, view.memoryClass, &error);
  if (!result) {
    if (error != kErrNone) {
      VlaReportError(error, identifier, kRtnRealloc, block);
    }
    return nullptr;
  }
  std::memcpy(result, block, std::min(size, view.userSize));
  releaseResized(block, identifier);
  setHandle(result, xref ? VlaAccumIdStats(kOpRealloc, difference, oldName, view.memoryClass) : 0);
  return result;
}

// velmo_osrealloc before configuration: the block itself.
void* osreallocUnconfigured(void* block, const char* listed) {
  if (vla.printFlag) {
    vlalcprinta(block, 0, kRowReallocFree, listed);
  }
  return block;
}

// velmo_osrealloc at level 0.
void* osreallocLevel0(void* block, const char* listed) {
  return block ? copyToRuntime(block, level0UserSize(block), listed) : nullptr;
}

// velmo_osrealloc at levels 1 and 2: the errors of a block that is not live
// name the block's own identifier, which also names the listing row
// (*listed); the identifier statistics are not changed.
void* osreallocChecked(void* block, const char** listed) {
  VlaBump(vla.reallocCalls);
  if (!block) {
    return nullptr;
  }
  vlaHeaderView view;
  const vlaBlockState state = VlaClassifyBlock(block, &view);
  const char* name = nameOfBlock(view);
  if (state != vlaBlockState::live) {
    refuseResize(state, name, block);
    return nullptr;
  }
  *listed = name;
  return copyToRuntime(block, view.userSize, name);
}

}  // namespace

// The level-0 calls without listing rows, which is how the generator's
// containers run by default, take the inline path; every other call goes
// through the general routine, which does the same for them.
void* velmo_malloc(uint32_t size, const char* identifier, int memoryClass) {
  if (__builtin_expect(plainLevel0(), 1)) {
    // A free arena element is taken here, with nothing called, so that this
    // path needs no stack frame; everything else is a jump.
    vlaEntryScope entry;
    void* block = VlaPopLevel0(size);
    if (__builtin_expect(block != nullptr, 1)) {
      return block;
    }
    entry.handOver();
    return mallocLevel0(size);
  }
  if (plainLevel1()) {
    return mallocChecked<false>(size, identifier, memoryClass);
  }
  if (plainLevel2()) {
    return mallocChecked<true>(size, identifier, memoryClass);
  }
  return mallocEveryLevel(size, identifier, memoryClass);
}

void* velmo_calloc(uint32_t count, uint32_t size, const char* identifier, int memoryClass) {
  const vlaEntryScope entry;
  void* block = nullptr;
  // A product that does not fit 32 bits would hand out fewer bytes than
  // asked for; it is refused instead, as the C library's calloc refuses it.
  const uint64_t product = uint64_t{count} * size;
  const bool fits = product <= UINT32_MAX;
  if (!vla.enabled) {
    block = std::calloc(count, size);
    vla.lastRequestSize = size;
  } else if (vla.debugLevel == DbgLvl_None) {
    if (fits) {
      vlaErrorCode error = kErrNone;
      block = VlaAllocBlock(static_cast<uint32_t>(product), memoryClass, &error);
    }
  } else {
    VlaBump(vla.callocCalls);
    if (fits) {
      block = allocTrackedAtLevel(static_cast<uint32_t>(product), identifier, memoryClass,
                                  kOpCalloc, kRtnCalloc);
    }
  }
  if (block && vla.enabled) {
    std::memset(block, 0, static_cast<size_t>(product));
  }
  if (vla.printFlag) {
    vlalcprinta(block, vla.lastRequestSize, kRowCalloc, identifier);
  }
  return block;
}

void velmo_free(void* block) {
  if (__builtin_expect(plainLevel0() && block != nullptr, 1)) {
    const vlaEntryScope entry;
    VlaFreeLevel0(block);
    return;
  }
  if (plainLevel1() && block != nullptr) {
    freeChecked<false>(block);
    return;
  }
  if (plainLevel2() && block != nullptr) {
    freeChecked<true>(block);
    return;
  }
  freeEveryLevel(block);
}

void* velmo_realloc(void* block, uint32_t size, const char* identifier, int memoryClass) {
  const vlaEntryScope entry;
  vla.lastRequestSize = size;
  void* result;
  if (!vla.enabled) {
    result = reallocUnconfigured(block, size, identifier);
  } else if (vla.debugLevel == DbgLvl_None) {
    result = reallocLevel0(block, size, identifier, memoryClass);
  } else {
    result = reallocChecked(block, size, identifier, memoryClass);
  }
  if (vla.printFlag) {
    vlalcprinta(result, vla.lastRequestSize, kRowRealloc, identifier);
  }
  return result;
}

void* velmo_osrealloc(void* block) {
  const vlaEntryScope entry;
  vla.lastRequestSize = 0;
  const char* listed = "velmo_osrealloc";
  void* result;
  if (!vla.enabled) {
    result = osreallocUnconfigured(block, listed);
  } else if (vla.debugLevel == DbgLvl_None) {
    result = osreallocLevel0(block, listed);
  } else {
    result = osreallocChecked(block, &listed);
  }
  if (vla.printFlag) {
    vlalcprinta(result, vla.lastRequestSize, kRowRealloc, listed);
  }
  return result;
}

int velmo_grow_array(void** array, int32_t* count, uint32_t elementSize, uint32_t more,
                     const char* identifier, int memoryClass) {
  if (!array || !count || *count < 0) {
    return 1;
  }
  const uint64_t bytes = (uint64_t{static_cast<uint32_t>(*count)} + more) * elementSize;
  if (bytes > UINT32_MAX || uint64_t{static_cast<uint32_t>(*count)} + more > INT32_MAX) {
    return 1;
  }
  void* grown = *array
                    ? velmo_realloc(*array, static_cast<uint32_t>(bytes), identifier, memoryClass)
                    : velmo_malloc(static_cast<uint32_t>(bytes), identifier, memoryClass);
  if (!grown) {
    return 1;
  }
  *array = grown;
  *count = static_cast<int32_t>(*count + more);
  return 0;
}
