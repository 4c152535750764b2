// Statistics per identifier (level 2): the sorted identifier table and the
// pool of name copies.
#include <cstring>

#include "alloc/vlaBookedTable.h"
#include "alloc/vlaRoutines.h"

namespace {

uint32_t nameLength(const char* identifier) {
  return static_cast<uint32_t>(strnlen(identifier, kNameChars));
}

// Names are compared byte-wise unsigned, over at most 32 characters, so that
// identifiers agreeing in their first 32 characters share one record.
int compareNames(const char* a, const char* b) {
  return std::strncmp(a, b, kNameChars);
}

bool growNames() {
  if (vla.nameCount < vla.nameCapacity) {
    return true;
  }
  uint32_t capacity = vla.nameCapacity ? vla.nameCapacity * 2 : 64;
  auto* grown =
      static_cast<const char**>(vla.runtimeRealloc(vla.names, sizeof(const char*) * capacity));
  if (!grown) {
    return false;
  }
  vla.names = grown;
  vla.nameCapacity = capacity;
  return true;
}

}  // namespace

uint32_t VlaIdHash(const char* identifier) {
  const uint32_t length = nameLength(identifier);
  uint32_t h = 0;
  for (uint32_t i = 0; i < (length + 1) / 2; ++i) {
    // Characters enter as signed bytes, as the hash was always taken.
    const auto first =
        static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(identifier[i])));
    const auto last = static_cast<uint32_t>(
        static_cast<int32_t>(static_cast<signed char>(identifier[length - 1 - i])));
    h = (h * 27 + first) * 27 + last;
  }
  return h;
}

const char* VlaNameOf(uint32_t handle) {
  if (handle == 0 || handle > vla.nameCount) {
    return nullptr;
  }
  return vla.names[handle - 1];
}

namespace {

// The record of the last identifier found, when it still answers for this
// one: the allocator's own name copy of it (which never changes), or the
// same caller's text with the same first 32 characters.
vlaIdRecord* cachedRecord(const char* identifier) {
  const vlaIdCache& cache = vla.idCache;
  vlaIdBucket& bucket = vla.idBuckets[cache.bucket];
  if (bucket.records != cache.records || cache.index >= bucket.count || !cache.records) {
    return nullptr;
  }
  vlaIdRecord* record = &bucket.records[cache.index];
  if (identifier == record->name ||
      (identifier == cache.identifier && compareNames(identifier, record->name) == 0)) {
    return record;
  }
  return nullptr;
}

}  // namespace

vlaIdRecord* VlaFindIdStat(const char* identifier) {
  if (!identifier) {
    return &vla.nullRecord;
  }
  if (vlaIdRecord* record = cachedRecord(identifier)) {
    return record;
  }
  const uint32_t number = VlaIdHash(identifier) % kIdBuckets;
  vlaIdBucket& bucket = vla.idBuckets[number];
  vlaIdRecord* low = bucket.records;
  vlaIdRecord* high = bucket.records + bucket.count;
  while (low < high) {
    vlaIdRecord* middle = low + (high - low) / 2;
    const int order = compareNames(identifier, middle->name);
    if (order < 0) {
      high = middle;
    } else if (order > 0) {
      low = middle + 1;
    } else {
      vla.idCache = {identifier, bucket.records, number,
                     static_cast<uint32_t>(middle - bucket.records)};
      return middle;
    }
  }
  return nullptr;
}

namespace {

// Adds a record for a new identifier; null when memory was refused. Every
// piece of memory the record needs (a handle, room in the pool, room in its
// bucket) is reserved before anything is written, so that a refusal leaves
// no name copy without its record; what is listed and booked, and in which
// order, is what the steps list and book one after the other.
vlaIdRecord* addIdStat(const char* identifier) {
  const uint32_t length = nameLength(identifier);
  if (!growNames()) {
    VlaReportError(kErrTableSpace, nullptr, kRtnAddIdStat, nullptr);
    return nullptr;
  }
  const bool newChunk = length + 1 >= static_cast<uint32_t>(vla.poolEnd - vla.poolCursor);
  vlaTableGrowth chunk(nullptr, 0, kPoolChunkBytes, "___add_idstat", kRtnAddIdStat);
  if (newChunk && !chunk.reserve(kPoolChunkBytes)) {
    chunk.refuse();
    return nullptr;
  }
  vlaIdBucket& bucket = vla.idBuckets[VlaIdHash(identifier) % kIdBuckets];
  const bool full = bucket.count == bucket.capacity;
  vlaTableGrowth records(bucket.records, bucket.capacity * kIdRecordBytes,
                         kIdGrowRecords * kIdRecordBytes, "___add_idstat", kRtnAddIdStat);
  const bool roomForRecord =
      !full || records.reserve(sizeof(vlaIdRecord) * (bucket.capacity + kIdGrowRecords));
  // A chunk obtained is taken into the pool even when the bucket is refused:
  // it serves the next name.
  if (newChunk) {
    char* start = static_cast<char*>(chunk.commit());
    start[0] = '\0';
    vla.poolCursor = start;
    vla.poolEnd = start + kPoolChunkBytes;
  }
  if (!roomForRecord) {
    records.refuse();
    return nullptr;
  }
  if (full) {
    bucket.records = static_cast<vlaIdRecord*>(records.commit());
    bucket.capacity += kIdGrowRecords;
  }

  char* name = vla.poolCursor;
  std::memcpy(name, identifier, length);
  name[length] = '\0';
  vla.poolCursor += length + 1;
  *vla.poolCursor = '\0';
  vla.names[vla.nameCount++] = name;
  const uint32_t handle = vla.nameCount;

  uint32_t at = bucket.count;
  while (at > 0 && std::strcmp(bucket.records[at - 1].name, name) > 0) {
    bucket.records[at] = bucket.records[at - 1];
    --at;
  }
  bucket.records[at] = vlaIdRecord{};
  bucket.records[at].name = name;
  bucket.records[at].handle = handle;
  ++bucket.count;
  return &bucket.records[at];
}

}  // namespace

uint32_t VlaAccumIdStats(vlaOperation operation, int32_t bytes, const char* identifier,
                         int memoryClass) {
  vlaIdRecord* record = VlaFindIdStat(identifier);
  if (!record) {
    if (operation == kOpFree) {
      VlaReportError(kErrInternal, identifier, kRtnAccumIdStats, nullptr);
      return 0;
    }
    record = addIdStat(identifier);
    if (!record) {
      return 0;
    }
  }
  VlaBump(record->bytes[VlaClassOf(memoryClass)], bytes);
  VlaBump(record->calls[operation]);
  return record->handle;
}
