// What a memory checker of the host (valgrind's memcheck, AddressSanitizer)
// is told about the allocator's blocks: a block handed out is announced as
// allocated with its user area usable, its header and trailing bytes (tags,
// the rest of an arena element) unusable; a block given back is announced as
// released; a free arena element is unusable as a whole. The allocator's own
// reads and writes of those bytes go through VlaPeek and VlaPoke, which leave
// the marks as they were.
//
// Everything here runs only while vla.checker is set: in a build with the
// address sanitizer always, otherwise when the process runs under valgrind
// (seen once at configuration). Without a checker the paths that matter for
// speed never reach this file; the rest pays one predictable test per call.
#ifndef FENDRO_ALLOC_VLACHECKER_H_
#define FENDRO_ALLOC_VLACHECKER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "alloc/velmoState.h"

/// True when this process runs under a memory checker that the allocator
/// can inform; read once at configuration into vla.checker.
bool VlaCheckerPresent();

/// Copies bytes of which the source or the destination may be marked
/// unusable, leaving every mark as it was.
void VlaCheckerCopy(void* to, const void* from, size_t bytes);

/// Marks bytes usable (and defined) for the allocator's own work on them.
void VlaCheckerOpen(void* at, size_t bytes);
/// Marks bytes unusable for the host.
void VlaCheckerClose(void* at, size_t bytes);

/// Takes a new slab of free arena elements from the checker's view of the
/// C library's blocks: all of it becomes unusable.
void VlaCheckerTakeSlab(void* slab, size_t bytes);

/// Announces a block handed out: `span` bytes from `block`, of which the
/// first `headerBytes` are the header and the user area of `userSize` bytes
/// follows; everything in front of and behind the user area becomes
/// unusable. `filled`: the user area holds a known fill (else undefined).
void VlaCheckerHandOut(void* block, uint32_t headerBytes, uint32_t userSize, uint32_t span,
                       bool filled);
/// Announces the release of a block handed out, before the allocator
/// reuses or gives back its memory: its user area becomes unusable.
void VlaCheckerGiveBack(void* user, uint32_t userSize);

/// The bytes a request of `request` bytes occupies: its arena element, or
/// the request itself when the C library serves it.
inline uint32_t VlaSpanOf(uint32_t request) {
  return request <= vla.classLimit
             ? static_cast<uint32_t>(vla.arenas[vla.arenaOf[request]].elementSize)
             : request;
}

/// Reads and writes of header and tag bytes in code made twice, for a
/// process without a memory checker and (marked) for one with it, so that
/// the first pays nothing for the second.
template <bool marked>
inline void VlaCopyAs(void* to, const void* from, size_t bytes) {
  if constexpr (marked) {
    VlaCheckerCopy(to, from, bytes);
  } else {
    std::memcpy(to, from, bytes);
  }
}
template <bool marked>
inline uint32_t VlaPeek32As(const void* at) {
  uint32_t v;
  VlaCopyAs<marked>(&v, at, sizeof v);
  return v;
}
template <bool marked>
inline void VlaPoke32As(void* at, uint32_t v) {
  VlaCopyAs<marked>(at, &v, sizeof v);
}
template <bool marked>
inline bool VlaPeekTagAs(const void* at, const char* tag) {
  char bytes[4];
  VlaCopyAs<marked>(bytes, at, sizeof bytes);
  return std::memcmp(bytes, tag, 4) == 0;
}

/// Reads and writes of header and tag bytes, whatever their marks.
inline void VlaPeek(void* to, const void* from, size_t bytes) {
  if (__builtin_expect(vla.checker != 0, 0)) {
    VlaCheckerCopy(to, from, bytes);
  } else {
    std::memcpy(to, from, bytes);
  }
}
inline void VlaPoke(void* to, const void* from, size_t bytes) {
  VlaPeek(to, from, bytes);
}
inline uint32_t VlaPeek32(const void* at) {
  uint32_t v;
  VlaPeek(&v, at, sizeof v);
  return v;
}
inline void VlaPoke32(void* at, uint32_t v) {
  VlaPoke(at, &v, sizeof v);
}
inline bool VlaPeekTag(const void* at, const char* tag) {
  char bytes[4];
  VlaPeek(bytes, at, sizeof bytes);
  return std::memcmp(bytes, tag, 4) == 0;
}

#endif  // FENDRO_ALLOC_VLACHECKER_H_
