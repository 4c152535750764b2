// The tracked allocator's shared header: the one process-wide state record,
// the allocation context, the layout of a tracked block with its tags and
// fill bytes, and the totals that every allocator file keeps current.
#ifndef FENDRO_ALLOC_VELMOSTATE_H_
#define FENDRO_ALLOC_VELMOSTATE_H_

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "alloc/vlaAddrIndex.h"

// ---- Levels and classes ---------------------------------------------------

/// How much the allocator checks and books; chosen once at configuration.
enum vlaDebugLevel : int32_t {
  DbgLvl_None = 0,   ///< 8-byte header, totals only
  DbgLvl_Check = 1,  ///< headers, tags, address table, error reports
  DbgLvl_Xref = 2,   ///< as Check, plus statistics per identifier
};

/// The byte total of the allocation context a block is booked to.
enum vlaMemoryClass : int32_t {
  Temporary = 0,
  Permanent = 1,
  NonStandard = 2,
};
inline constexpr int kMemoryClasses = NonStandard + 1;

/// The operations booked per identifier, indexing a record's call counts.
enum vlaOperation : int {
  kOpMalloc = 0,
  kOpCalloc = 1,
  kOpRealloc = 2,
  kOpFree = 3,
};
inline constexpr int kOperations = kOpFree + 1;

/// Names of the levels on the banner, indexed by level.
inline constexpr const char* kLevelNames[] = {"DbgLvl_None   None", "DbgLvl_Check  Check",
                                              "DbgLvl_Xref   Cross Reference"};
static_assert(std::size(kLevelNames) == DbgLvl_Xref + 1, "one banner name per debug level");

// ---- Block layout ---------------------------------------------------------
//
// A block at level 0 (user size + 8 bytes of system memory):
//   | size word | unused word | user area ...... |
//     0           4             8
// The size word holds the user size while the block is live and the total
// size from the start of its release, which is what SysFree reads.
//
// A block at levels 1 and 2 (user size + 20 bytes), as the caller never sees it:
//   | size | class | name handle | lead tag | user area ...... | trail tag |
//     0      4       8             12         16                16 + size
// The trail tag lands wherever the user size puts it, so every header and
// tag field is read and written with memcpy, never through an int pointer.
// The name handle is 32 bits wide on purpose: a 64-bit pointer would not fit
// the 16-byte header of this layout, so it holds the number of the allocator's
// name copy (0 for none), which VlaNameOf turns back into the name.
//
// Released arena elements keep a full pointer (the next free element) in
// their first eight bytes; the name handle and the lead tag survive that, so
// a second release of a small block can still be recognised.

inline constexpr uint32_t kLevel0Overhead = 8;
inline constexpr uint32_t kHeaderBytes = 16;
inline constexpr uint32_t kTrailBytes = 4;
inline constexpr uint32_t kCheckOverhead = kHeaderBytes + kTrailBytes;

inline constexpr size_t kSizeOffset = 0;
inline constexpr size_t kClassOffset = 4;
inline constexpr size_t kHandleOffset = 8;
inline constexpr size_t kLeadTagOffset = 12;

/// "qarnfree": the first four bytes are the live tag, the last four the
/// released mark. Tags are compared byte by byte.
inline constexpr char kTagText[] = "qarnfree";
inline constexpr const char* kLiveTag = kTagText;
inline constexpr const char* kReleasedMark = kTagText + 4;

/// User areas below this size are filled on hand-out and on release.
inline constexpr uint32_t kFillLimit = 100000;
inline constexpr unsigned char kNewFill = 0xFE;
inline constexpr unsigned char kReleasedFill = 0x7F;

// ---- Booked figures -------------------------------------------------------
//
// The allocator's own tables are booked (tableBytes, listing rows) with the
// figures of 32-bit entries: 4 bytes per address entry, 40 per identifier
// record, 24 per arena record. On this platform the entries are wider (a
// pointer per address, a pointer and a handle per record), and the address
// table keeps an index beside it; none of that extra storage is booked, so
// every figure a host or a report sees stays the same on every platform.

inline constexpr int kAddrBuckets = 64;
/// The address-table bucket of a header: bits 11 to 16 XOR bits 0 to 5.
inline constexpr uint32_t VlaAddrBucketNumber(uintptr_t header) {
  return static_cast<uint32_t>((((header & 0xFFFFF) >> 11) & 0x3F) ^ (header & 0x3F));
}
inline constexpr uint32_t kAddrGrowEntries = 120;
inline constexpr uint32_t kAddrEntryBytes = 4;
inline constexpr int kIdBuckets = 31;
inline constexpr uint32_t kIdGrowRecords = 20;
inline constexpr uint32_t kIdRecordBytes = 40;
inline constexpr uint32_t kPoolChunkBytes = 4096;
inline constexpr uint32_t kNameChars = 32;
inline constexpr uint32_t kArenaRecordBytes = 24;
inline constexpr int kMaxArenas = 256 / 8;
/// At level 0 the requests above the arenas' threshold up to this size come
/// from node classes (the nodes of the generator's maps and sets: 104 and 112
/// bytes with the header), each serving an 8-byte range from slabs as the
/// arenas do, so that such a node costs neither a C-library call nor more
/// memory than the C library's chunk for the same request.
inline constexpr uint32_t kNodeClassLimit = 256;
inline constexpr uint32_t kNodeClassStep = 8;

// ---- Records ----------------------------------------------------------------

/// Settings and byte totals shared by the whole allocator. The first five
/// fields are also reached by number (VlaContextField): the memory class
/// picks one of the first three.
struct vlaContext {
  int32_t temporaryBytes = 0;     ///< user bytes of live Temporary blocks
  int32_t permanentBytes = 0;     ///< user bytes of live Permanent blocks
  int32_t nonStandardBytes = 0;   ///< user bytes of live NonStandard blocks
  int32_t bufferHeaderBytes = 0;  ///< 20 per live block at levels 1 and 2
  int32_t tableBytes = 0;         ///< address table, identifier table, string pool
  int32_t smallThreshold = 64;    ///< largest request served by an arena; 0: no arenas
  int32_t granularity = 16;       ///< width of each arena's size range
  int32_t slabElements = 500;     ///< elements obtained at once for an empty arena
  char title[21] = {};            ///< shown in error reports and the report title
};

/// Usage and errors of one identifier (level 2). Ten words as booked; the
/// handle is this platform's addition (see the block layout).
struct vlaIdRecord {
  const char* name;               ///< the pool copy; null in the NULL record
  uint32_t handle;                ///< number of the name copy, stored in block headers
  int32_t calls[kOperations];     ///< calls per operation (vlaOperation)
  int32_t bytes[kMemoryClasses];  ///< user bytes held per memory class (may go negative)
  int32_t overwrites;             ///< overwrite errors found on its blocks
  int32_t invalidFrees;           ///< invalid-free errors on its blocks
};

/// Where VlaFindIdStat last found an identifier. The containers pass the same
/// text pointer on every call, so the next lookup of it tries this place
/// first; the place is used only after it is verified (the same record array
/// of the same bucket, the index still in it, the record's name that text).
struct vlaIdCache {
  const char* identifier = nullptr;      ///< the caller's text pointer last looked up
  const vlaIdRecord* records = nullptr;  ///< the bucket's record array then
  uint32_t bucket = 0;
  uint32_t index = 0;
};

/// One bucket of the identifier table: records in ascending name order.
struct vlaIdBucket {
  vlaIdRecord* records = nullptr;
  uint32_t capacity = 0;
  uint32_t count = 0;
};

/// One slot of an address-table bucket: a header address (0 for a slot
/// freed by a removal) and the user size it was registered with, which a
/// release trusts over the header's own word. A release that found the
/// slot through the index confirms the address and reads the size in one
/// cache line.
struct alignas(16) vlaAddrSlot {
  uintptr_t header;
  uint32_t userSize;
};

/// One bucket of the address table. `capacity` is the booked capacity,
/// which grows by 120 entries; `reserved` is what is really obtained, which
/// grows by doubling, so that a large bucket is not copied every 120 entries.
struct vlaAddrBucket {
  vlaAddrSlot* entries = nullptr;
  uint32_t capacity = 0;  ///< booked entries
  uint32_t inUse = 0;     ///< entries written so far (never lowered)
  uint32_t reserved = 0;  ///< entries obtained
  vlaSlotSet freeSlots;   ///< slots below inUse that hold 0
};

/// One arena of equal-sized elements (six words as booked).
struct vlaArena {
  int32_t elementSize;
  int32_t provided;        ///< slabElements for every slab obtained
  int32_t allocations;     ///< elements handed out
  int32_t releases;        ///< elements given back
  int32_t bytesRequested;  ///< sum of the request sizes served
  void* freeHead;          ///< first free element; each holds the next in its first word
};

/// A slab's address range, so that released arena elements can be told apart
/// from memory the allocator no longer owns.
struct vlaSlab {
  uintptr_t start;
  uintptr_t end;
};

/// The whole process-wide state of the allocator. All values start at 0
/// unless noted; everything runs on one thread.
struct vlaState {
  int32_t started = 0;       ///< set by the first configuration and by every entry point
  int32_t busy = 0;          ///< 1 while an entry point runs
  int32_t hostValue = 0;     ///< kept for a host by velmo_alloc_set; nothing else reads it
  int32_t enabled = 0;       ///< 1 after configuration; while 0 the C library serves directly
  int32_t debugLevel = 0;    ///< 0, 1 or 2
  int32_t minimumLevel = 0;  ///< first argument of the configuring velmo_alloc_init
  int32_t verbose = 0;       ///< the banner is written; once set it stays set
  int32_t printFlag = 0;     ///< every entry-point call writes a listing row
  int32_t fenceCheck = 0;    ///< the scans also check every block's tags
  int32_t insideCheck = 0;   ///< the scan runs on every registration and removal
  int32_t secondNumber = 0;  ///< from the configuration value, a multiple of 8; banner only
  int32_t thirdNumber = 0;   ///< from the configuration value, a multiple of 4; banner only

  int32_t currentTotal = 0;        ///< bytes held now (see VlaUpdateTotals)
  int32_t maximumTotal = 0;        ///< highest current total; never lowered
  int32_t memoryLimit = 0;         ///< 0: none; else the current total may not pass it
  int32_t nullSystemRequests = 0;  ///< requests that system memory refused

  int32_t mallocCalls = 0;   ///< velmo_malloc calls at levels 1 and 2
  int32_t callocCalls = 0;   ///< velmo_calloc calls at levels 1 and 2
  int32_t reallocCalls = 0;  ///< velmo_realloc and velmo_osrealloc calls at levels 1 and 2
  int32_t freeCalls = 0;     ///< velmo_free calls at levels 1 and 2

  int32_t overwriteCount = 0;     ///< damaged tags found on release
  int32_t invalidFreeCount = 0;   ///< released, foreign or unregistered pointers given back
  int32_t initCount = 0;          ///< velmo_alloc_init calls made while verbose
  uint32_t lastRequestSize = 0;   ///< the latest request, overhead included
  uint32_t lastReleasedSize = 0;  ///< the latest released block, overhead included; 0 on failure
  FILE* errorStream = nullptr;    ///< where error reports go; none until configured
  int32_t warningSwitch = -1;     ///< QARN_Y_NOMEMORY is set (1) or not (0); -1 until read
  int32_t checker = 0;            ///< a memory checker is told about blocks (vlaChecker.h)
  uint32_t rowCount = 0;          ///< listing rows written

  vlaContext context;

  // Address table (levels 1 and 2).
  int32_t tableFenceCheck = 0;   ///< copy of the fence-check flag for the table operations
  int32_t tableInsideCheck = 0;  ///< copy of the inside-check flag for the table operations
  vlaAddrBucket addrBuckets[kAddrBuckets];
  uint32_t cursorBucket = 0;  ///< VlaNextAddr's position
  uint32_t cursorSlot = 0;
  vlaAddrIndex addrIndex;  ///< header address -> slot
  // Blocks handed out booked but unregistered, because the table had no
  // room for them (they can never be released); kept for VlaCheckTables.
  uint32_t unregisteredBlocks = 0;
  int32_t unregisteredBytes[3] = {};  ///< their user bytes per memory class

  // Identifier table and string pool (level 2).
  vlaIdBucket idBuckets[kIdBuckets];
  vlaIdRecord nullRecord = {};  ///< books every null identifier
  vlaIdCache idCache;           ///< the last identifier found (VlaFindIdStat)
  char* poolCursor = nullptr;
  char* poolEnd = nullptr;
  const char** names = nullptr;  ///< name copies by handle - 1
  uint32_t nameCount = 0;
  uint32_t nameCapacity = 0;

  // Arenas (every level), followed in the same array by the node classes
  // (level 0 without a memory checker), which no summary and no booked
  // figure shows: at level 0 a block served by one is booked as one the C
  // library served.
  vlaArena* arenas = nullptr;
  int32_t arenaCount = 0;
  int32_t nodeClassCount = 0;
  uint32_t arenaLimit = 0;  ///< requests up to this go to an arena; 0 when there are none
  uint32_t classLimit = 0;  ///< requests up to this go to an arena or a node class
  uint8_t arenaOf[kNodeClassLimit + 1] = {};  ///< record number by request size
  vlaSlab* slabs = nullptr;                   ///< sorted by address
  uint32_t slabCount = 0;
  uint32_t slabCapacity = 0;

  // The C library beneath the allocator. Tests replace these to simulate a
  // refusal of system memory; nothing else changes them.
  void* (*runtimeMalloc)(size_t) = &std::malloc;
  void* (*runtimeRealloc)(void*, size_t) = &std::realloc;
};

extern vlaState vla;

// ---- Small helpers ----------------------------------------------------------

/// Adds with 32-bit wrap-around: the counters and totals are 32-bit values
/// that a long run may carry past their range.
inline int32_t VlaWrap(int64_t value) {
  return static_cast<int32_t>(static_cast<uint32_t>(value));
}
inline void VlaBump(int32_t& value, int64_t by = 1) {
  value = VlaWrap(int64_t{value} + by);
}

/// The memory class a block is booked to; an out-of-range class books as
/// NonStandard, so that it can never index past the three totals.
inline int32_t VlaClassOf(int memoryClass) {
  return static_cast<unsigned>(memoryClass) <= NonStandard ? memoryClass : NonStandard;
}

/// The user-byte total of a memory class already passed through VlaClassOf.
inline int32_t& VlaClassTotal(vlaContext& context, int32_t cls) {
  switch (cls) {
    case Temporary:
      return context.temporaryBytes;
    case Permanent:
      return context.permanentBytes;
    default:
      return context.nonStandardBytes;
  }
}

/// Field 0 to 4 of the allocation context: the three class totals, then
/// bufferHeaderBytes and tableBytes.
inline int32_t& VlaContextField(vlaContext& context, int field) {
  switch (field) {
    case 3:
      return context.bufferHeaderBytes;
    case 4:
      return context.tableBytes;
    default:
      return VlaClassTotal(context, field);
  }
}

/// Fills a user area; the sizes of container nodes are filled with a few
/// overlapping 16-byte stores instead of a call.
inline void VlaFill(void* at, unsigned char byte, uint32_t size) {
  char* p = static_cast<char*>(at);
  if (size >= 16 && size <= 64) {
    unsigned char pattern[16];
    std::memset(pattern, byte, sizeof pattern);
    std::memcpy(p, pattern, 16);
    std::memcpy(p + size - 16, pattern, 16);
    if (size > 32) {
      std::memcpy(p + 16, pattern, 16);
      std::memcpy(p + size - 32, pattern, 16);
    }
    return;
  }
  std::memset(p, byte, size);
}

/// Recomputes the current total from the first five context fields and
/// raises the maximum total when it is passed (levels 1 and 2).
inline void VlaUpdateTotals() {
  const vlaContext& c = vla.context;
  vla.currentTotal = VlaWrap(int64_t{c.temporaryBytes} + c.permanentBytes + c.nonStandardBytes +
                             c.bufferHeaderBytes + c.tableBytes);
  if (vla.currentTotal > vla.maximumTotal) {
    vla.maximumTotal = vla.currentTotal;
  }
}

/// The same when a block of `handedOut` bytes in all is handed out: the
/// current total grows by its size, and the maximum total follows it. At
/// level 0 no context field is booked; at levels 1 and 2 the booked fields
/// have just grown by that size, so their sum grows by it too.
inline void VlaUpdateTotals(uint32_t handedOut) {
  VlaBump(vla.currentTotal, handedOut);
  if (vla.currentTotal > vla.maximumTotal) {
    vla.maximumTotal = vla.currentTotal;
  }
}

inline uint32_t VlaRead32(const void* at) {
  uint32_t v;
  std::memcpy(&v, at, sizeof v);
  return v;
}
inline void VlaWrite32(void* at, uint32_t v) {
  std::memcpy(at, &v, sizeof v);
}
inline bool VlaTagIs(const void* at, const char* tag) {
  return std::memcmp(at, tag, 4) == 0;
}

#endif  // FENDRO_ALLOC_VELMOSTATE_H_
