// The routines that the allocator's files call in one another, and the few
// hot paths (arena hand-out and give-back, the level-0 block) kept inline so
// that a small request costs a handful of instructions.
#ifndef FENDRO_ALLOC_VLAROUTINES_H_
#define FENDRO_ALLOC_VLAROUTINES_H_

#include <cstdint>
#include <cstdio>

#include "alloc/velmoState.h"
#include "alloc/vlaChecker.h"
#include "fendro.h"

// ---- Error reports (vlaMessages.cpp) ---------------------------------------

/// Error codes, indexing the message table. A routine that found nothing
/// wrong returns kErrNone.
enum vlaErrorCode : int {
  kErrNone = 0,
  kErrUnspecified = 0,
  kErrZeroLength = 1,
  kErrReallocFreed = 2,
  kErrOverwriteBefore = 3,
  kErrOverwriteBeyond = 4,
  kErrInsideBuffer = 5,
  kErrAlreadyFreed = 6,
  kErrReportFile = 7,
  kErrInternal = 8,
  kErrInvalidPointer = 9,
  kErrTableSpace = 10,
  kErrReallocInvalid = 11,
};

/// Routine numbers, indexing the routine table.
enum vlaRoutine : int {
  kRtnMalloc = 0,
  kRtnCalloc = 1,
  kRtnRealloc = 2,
  kRtnFree = 3,
  kRtnReport = 4,
  kRtnAddAddr = 5,
  kRtnRemoveAddr = 6,
  kRtnAccumIdStats = 7,
  kRtnAddIdStat = 8,
  kRtnBufferCheck = 9,
  kRtnInitU2 = 10,
};

/// Writes one error report to the error stream (nothing before configuration).
/// A code beyond the table is shown as kErrUnspecified.
void VlaReportError(vlaErrorCode code, const char* identifier, vlaRoutine routine,
                    const void* address);

/// The kinds of fault counted on a block (and at level 2 on its identifier).
enum class vlaFault { overwrite, invalidFree };
/// Counts a fault in the allocator's totals and, at level 2, in the record
/// of the identifier named (the NULL record for null), when it has one.
void VlaCountFault(vlaFault fault, const char* name);

// ---- Identifier statistics (vlaIdStats.cpp) --------------------------------

/// The identifier hash over at most its first 32 characters; the bucket is
/// the hash modulo 31.
uint32_t VlaIdHash(const char* identifier);
/// The record of an identifier, the NULL record for null, or null when the
/// identifier has none yet.
vlaIdRecord* VlaFindIdStat(const char* identifier);
/// Books one call of an operation and a byte change; returns the handle of
/// the record's name copy (0 for the NULL record and on failure).
uint32_t VlaAccumIdStats(vlaOperation operation, int32_t bytes, const char* identifier,
                         int memoryClass);
/// The name copy of a handle; null for 0 or a handle that names nothing.
const char* VlaNameOf(uint32_t handle);

// ---- Control and listing (velmoControl.cpp) ---------------------------------

/// The row types of the listing (the type argument of vlalcprinta).
enum vlaRowType : int {
  kRowMalloc = 0,        ///< " malc": the result of velmo_malloc
  kRowCalloc = 1,        ///< " calc": the result of velmo_calloc
  kRowRealloc = 2,       ///< " ralc": the result of velmo_realloc and velmo_osrealloc
  kRowFree = 3,          ///< "free ": a block given to velmo_free
  kRowTableObtain = 5,   ///< " ialc": memory the allocator obtains for itself
  kRowTableGiveUp = 6,   ///< "ifree": an internal array given up when it grows
  kRowReallocFree = 11,  ///< "rfree": the old block of a realloc or osrealloc
  kRowNew = 13,          ///< " new ": a host's object creation
  kRowDelete = 14,       ///< "delet": a host's object deletion
};

/// True when the header of this user pointer is registered and its lead tag
/// is live; then *userSize is the header's size word. Reads nothing in front
/// of a pointer that is not registered.
bool VlaLiveUserSize(const void* address, uint32_t* userSize);

// ---- System memory and limits (vlaSystem.cpp) -------------------------------

/// The value of an environment variable; null for a null or empty name.
const char* VlaGetEnv(const char* name);
/// The limit check before a request: true to go on, false when refused.
bool VlaLimitAllows(uint32_t request);
/// Handles a request that system memory refused.
void VlaSystemRefused(uint32_t request);

// ---- Arenas (vlaArena.cpp) ----------------------------------------------------

/// Creates the arenas from the context's settings, and at level 0 without a
/// memory checker the node classes behind them; called once at configuration.
void VlaInitU2(vlaContext& context);
/// Fills an empty arena with a new slab; its first element, or null.
void* VlaRefillArena(vlaArena& arena);
/// True when [address, address + bytes) lies inside one slab.
bool VlaInSlab(uintptr_t address, uint32_t bytes);
/// Writes the small-allocation summary table (nothing when no arena was used).
void VlaWriteArenaSummary(FILE* file);

/// A block of request bytes: from an arena up to the threshold (or a node
/// class up to its limit), else from the C library. Null when refused.
/// Marked: an arena element is made usable for the allocator, which forms
/// the block and then announces it.
template <bool marked = false>
inline void* SysMalloc(uint32_t request) {
  if (request > vla.classLimit) {
    return vla.runtimeMalloc(request);
  }
  vlaArena& arena = vla.arenas[vla.arenaOf[request]];
  void* element = arena.freeHead;
  if (__builtin_expect(element == nullptr, 0)) {
    element = VlaRefillArena(arena);
    if (!element) {
      return nullptr;
    }
  }
  if constexpr (marked) {
    VlaCheckerOpen(element, static_cast<size_t>(arena.elementSize));
  }
  arena.freeHead = *static_cast<void**>(element);
  VlaBump(arena.allocations);
  VlaBump(arena.bytesRequested, request);
  return element;
}

/// SysFree once the total size is read from the block's first word (a
/// caller that has just written it there passes it on instead of reading it
/// back, which would put a reload on the release's critical path).
inline void VlaSysFreeTotal(void* block, uint32_t total) {
  if (total > vla.classLimit) {
    std::free(block);
    return;
  }
  vlaArena& arena = vla.arenas[vla.arenaOf[total]];
  *static_cast<void**>(block) = arena.freeHead;
  arena.freeHead = block;
  VlaBump(arena.releases);
}

/// Gives back a block whose first word holds its total size.
inline void SysFree(void* block) {
  VlaSysFreeTotal(block, VlaRead32(block));
}

/// SysFree under a memory checker, after the block's release was announced:
/// the header is made usable for SysFree's read and link, and an arena
/// element ends unusable as a whole.
void VlaSysFreeMarked(void* block, uint32_t headerBytes);

/// The limit check, the system request and the refusal handling as one step.
template <bool marked = false>
inline void* VlaSystemRequest(uint32_t request) {
  if (__builtin_expect(vla.memoryLimit != 0 || vla.warningSwitch < 0, 0)) {
    if (!VlaLimitAllows(request)) {
      return nullptr;
    }
  }
  void* block = SysMalloc<marked>(request);
  if (__builtin_expect(block == nullptr, 0)) {
    VlaSystemRefused(request);
  }
  return block;
}

// ---- Blocks and the address table (vlaBlock.cpp) ----------------------------

/// How a pointer given back stands, found without reading memory the
/// allocator does not own.
enum class vlaBlockState {
  live,      ///< registered, header intact
  released,  ///< reads as released (registered with the released mark, or a freed arena element)
  unknown,   ///< not registered, and not readable as released
  damaged,   ///< registered, header damaged in front of the user area
};

/// What could be read of a block's header.
struct vlaHeaderView {
  uint32_t userSize = 0;
  int32_t memoryClass = 0;
  uint32_t handle = 0;
};

/// Classifies a user pointer at levels 1 and 2, reading its header only when
/// it is registered or lies in an arena slab.
vlaBlockState VlaClassifyBlock(const void* user, vlaHeaderView* view,
                               vlaAddrEntry** found = nullptr);

/// A new block's user area, or null (error code 1 for a zero size at levels 1
/// and 2; no code for a refusal).
void* VlaAllocCheckedBlock(uint32_t size, int memoryClass, vlaErrorCode* errorCode);
/// kErrNone released, kErrOverwriteBefore (kept), kErrOverwriteBeyond
/// (released), kErrAlreadyFreed, kErrInvalidPointer. With a view, what the
/// classification read of the header is left there.
vlaErrorCode VlaFreeCheckedBlock(void* user, vlaHeaderView* view = nullptr);

/// The level-0 block of VlaAllocBlock with every check (limit, warning
/// switch, refusal, arena refill); out of line, as the path a small request
/// with a free arena element does not take.
void* VlaAllocLevel0Block(uint32_t size);

/// The level-0 block: with no limit set and the warning switch read, a small
/// request takes the first free element of its arena (or node class) and a
/// large one goes straight to the C library; everything else (an empty arena, a limit, a
/// size of 0 or one whose overhead would wrap) goes the whole way.
inline void* VlaAllocLevel0(uint32_t size) {
  const uint32_t request = size + kLevel0Overhead;
  if (__builtin_expect(
          size != 0 && request > size && vla.memoryLimit == 0 && vla.warningSwitch >= 0, 1)) {
    void* block;
    if (request <= vla.classLimit) {
      vlaArena& arena = vla.arenas[vla.arenaOf[request]];
      block = arena.freeHead;
      if (__builtin_expect(block == nullptr, 0)) {
        return VlaAllocLevel0Block(size);
      }
      arena.freeHead = *static_cast<void**>(block);
      VlaBump(arena.allocations);
      VlaBump(arena.bytesRequested, request);
      vla.lastRequestSize = request;
    } else {
      vla.lastRequestSize = request;
      block = vla.runtimeMalloc(request);
      if (__builtin_expect(block == nullptr, 0)) {
        VlaSystemRefused(request);
        return nullptr;
      }
    }
    VlaUpdateTotals(request);
    VlaWrite32(block, size);
    return static_cast<char*>(block) + kLevel0Overhead;
  }
  return VlaAllocLevel0Block(size);
}

/// The arena part of VlaAllocLevel0 alone, for a caller that has somewhere
/// else to go: the block, or null when the request is not a small one with
/// a free element, no limit set and the warning switch read (never a
/// refusal). It calls nothing, so that a caller holding only this and tail
/// calls needs no stack frame.
inline void* VlaPopLevel0(uint32_t size) {
  const uint32_t request = size + kLevel0Overhead;
  if (__builtin_expect(size == 0 || request <= size || request > vla.classLimit ||
                           vla.memoryLimit != 0 || vla.warningSwitch < 0,
                       0)) {
    return nullptr;
  }
  vlaArena& arena = vla.arenas[vla.arenaOf[request]];
  void* block = arena.freeHead;
  if (__builtin_expect(block == nullptr, 0)) {
    return nullptr;
  }
  arena.freeHead = *static_cast<void**>(block);
  VlaBump(arena.allocations);
  VlaBump(arena.bytesRequested, request);
  vla.lastRequestSize = request;
  VlaUpdateTotals(request);
  VlaWrite32(block, size);
  return static_cast<char*>(block) + kLevel0Overhead;
}

inline void* VlaAllocBlock(uint32_t size, int memoryClass, vlaErrorCode* errorCode) {
  if (vla.debugLevel != DbgLvl_None) {
    return VlaAllocCheckedBlock(size, memoryClass, errorCode);
  }
  // Under a memory checker every level-0 block is announced, on the way
  // that is out of line anyway.
  if (__builtin_expect(vla.checker != 0, 0)) {
    return VlaAllocLevel0Block(size);
  }
  return VlaAllocLevel0(size);
}

/// The level-0 release of VlaFreeLevel0 under a memory checker.
vlaErrorCode VlaFreeLevel0Marked(void* user);

/// The level-0 release without a memory checker. Level 0 keeps no table and
/// no tags: like the C library's free, it takes the pointer as one of its own.
inline vlaErrorCode VlaFreeLevel0(void* user) {
  void* block = static_cast<char*>(user) - kLevel0Overhead;
  uint32_t total = VlaRead32(block) + kLevel0Overhead;
  VlaWrite32(block, total);
  vla.lastReleasedSize = total;
  VlaBump(vla.currentTotal, -int64_t{total});
  VlaSysFreeTotal(block, total);
  return kErrNone;
}

inline vlaErrorCode VlaFreeBlock(void* user) {
  if (vla.debugLevel != DbgLvl_None) {
    return VlaFreeCheckedBlock(user);
  }
  if (__builtin_expect(vla.checker != 0, 0)) {
    return VlaFreeLevel0Marked(user);
  }
  return VlaFreeLevel0(user);
}

/// Registers a header; userSize is kept in its slot.
void VlaAddAddr(uintptr_t header, uint32_t userSize);
/// Removes a header (error 8 when it is missing).
void VlaRemoveAddr(uintptr_t header);
/// The index entry of a registered header, or null: a matching key is
/// confirmed against the whole address in the slot it names.
vlaAddrEntry* VlaFindEntry(uintptr_t header);
/// The table slot holding the header, or null.
vlaAddrSlot* VlaFindAddr(uintptr_t header);
/// 0 resets the walk and gives 0; 1 gives the next registered header, 0 at the end.
uintptr_t VlaNextAddr(int next);
/// Called once at configuration.
void VlaInitTables(int debugLevel, FILE* stream, int fenceCheck, int insideCheck);

/// The first broken invariant of the allocator's tables, as a sentence, or
/// null when they all hold (vlaCheckTables.cpp). For tests and fuzzers.
const char* VlaCheckTables();

// ---- Configuration (velmoConfig.cpp) -------------------------------------------

/// What a VELMO_MEMORY_DEBUG_LEVEL value selects.
struct vlaDebugSetting {
  int32_t level = 0;
  bool hasNumbers = false;  ///< the value had a remainder to read
  int32_t printFlag = 0;
  int32_t fenceCheck = 0;
  int32_t insideCheck = 0;
  int32_t secondNumber = 0;  ///< already rounded up to a multiple of 8
  int32_t thirdNumber = 0;   ///< already rounded up to a multiple of 4
};

/// Reads a configuration value (not null).
vlaDebugSetting VlaParseDebugLevel(const char* value);

#endif  // FENDRO_ALLOC_VLAROUTINES_H_
