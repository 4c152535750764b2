// The marks a memory checker keeps for the allocator's blocks: valgrind's
// client requests (compiled in whenever its header is found, unless the
// build asks not to; a few instructions when not under valgrind) or the
// address sanitizer's manual poisoning in a sanitizer build.
#include "alloc/vlaChecker.h"

#if defined(__SANITIZE_ADDRESS__)
#define VLA_CHECKER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLA_CHECKER_ASAN 1
#endif
#endif

#if defined(VLA_CHECKER_ASAN)
#include <sanitizer/asan_interface.h>
#elif !defined(FENDRO_NO_VALGRIND_REQUESTS) && __has_include(<valgrind/memcheck.h>)
#define VLA_CHECKER_VALGRIND 1
#include <valgrind/memcheck.h>
#include <valgrind/valgrind.h>
#endif

bool VlaCheckerPresent() {
#if defined(VLA_CHECKER_ASAN)
  return true;
#elif defined(VLA_CHECKER_VALGRIND)
  return RUNNING_ON_VALGRIND != 0;
#else
  return false;
#endif
}

#if defined(VLA_CHECKER_ASAN)
// Not instrumented, and byte by byte through volatile pointers so that the
// compiler does not turn it into a call of the checked memcpy.
__attribute__((no_sanitize_address)) void VlaCheckerCopy(void* to, const void* from, size_t bytes) {
  volatile char* t = static_cast<volatile char*>(to);
  const volatile char* f = static_cast<const volatile char*>(from);
  for (size_t i = 0; i < bytes; ++i) {
    t[i] = f[i];
  }
}
#else
void VlaCheckerCopy(void* to, const void* from, size_t bytes) {
#if defined(VLA_CHECKER_VALGRIND)
  // Memcheck neither reports nor changes unusable bytes reached here: a
  // store to them leaves them unusable, a load from them reads as defined.
  VALGRIND_DISABLE_ADDR_ERROR_REPORTING_IN_RANGE(from, bytes);
  VALGRIND_DISABLE_ADDR_ERROR_REPORTING_IN_RANGE(to, bytes);
  std::memcpy(to, from, bytes);
  VALGRIND_ENABLE_ADDR_ERROR_REPORTING_IN_RANGE(to, bytes);
  VALGRIND_ENABLE_ADDR_ERROR_REPORTING_IN_RANGE(from, bytes);
#else
  std::memcpy(to, from, bytes);
#endif
}
#endif

void VlaCheckerOpen(void* at, size_t bytes) {
#if defined(VLA_CHECKER_ASAN)
  ASAN_UNPOISON_MEMORY_REGION(at, bytes);
#elif defined(VLA_CHECKER_VALGRIND)
  VALGRIND_MAKE_MEM_DEFINED(at, bytes);
#else
  (void)at;
  (void)bytes;
#endif
}

void VlaCheckerClose(void* at, size_t bytes) {
#if defined(VLA_CHECKER_ASAN)
  ASAN_POISON_MEMORY_REGION(at, bytes);
#elif defined(VLA_CHECKER_VALGRIND)
  VALGRIND_MAKE_MEM_NOACCESS(at, bytes);
#else
  (void)at;
  (void)bytes;
#endif
}

void VlaCheckerTakeSlab(void* slab, size_t bytes) {
#if defined(VLA_CHECKER_VALGRIND)
  // Memcheck describes a faulting address by a live block around it before
  // it looks at released ones. At its size, the slab would be that block for
  // every released element in it; cut to one byte in memcheck's books (the
  // C library's block keeps its size, and slabs are never given back), it
  // leaves each element to describe itself, except the first bytes of the
  // slab's first element, which memcheck may still describe by the slab.
  // (Releasing the slab in memcheck's books instead would let valgrind's
  // own heap reuse its memory once the slab left memcheck's queue of
  // released blocks.)
  VALGRIND_RESIZEINPLACE_BLOCK(slab, bytes, 1, 0);
#endif
  VlaCheckerClose(slab, bytes);
}

void VlaCheckerHandOut(void* block, uint32_t headerBytes, uint32_t userSize, uint32_t span,
                       bool filled) {
  char* user = static_cast<char*>(block) + headerBytes;
#if defined(VLA_CHECKER_VALGRIND)
  // Inside a slab or a block of the C library, the announced block takes
  // precedence in memcheck's leak search over the memory around it.
  VALGRIND_MALLOCLIKE_BLOCK(user, userSize, 0, filled ? 1 : 0);
#else
  (void)filled;
  VlaCheckerOpen(user, userSize);
#endif
  VlaCheckerClose(block, headerBytes);
  VlaCheckerClose(user + userSize, span - headerBytes - userSize);
}

void VlaCheckerGiveBack(void* user, uint32_t userSize) {
#if defined(VLA_CHECKER_VALGRIND)
  (void)userSize;
  VALGRIND_FREELIKE_BLOCK(user, 0);
#else
  VlaCheckerClose(user, userSize);
#endif
}
