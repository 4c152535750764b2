/* A host that makes one memory fault in a block of the tracked allocator,
 * for the tests that see a memory checker report it at the faulting line.
 * Each fault is one small function; the comment on its allocating and on its
 * faulting line is how the tests find those lines.
 *
 * Memcheck describes an address by a block a few bytes around it, a live one
 * before a released one, and arena elements lie closer together than that.
 * So each faulting block is the second element of a slab of 64-byte elements
 * (at levels 0 and 1, for 44 user bytes), away from the slab's first bytes
 * (see vlaChecker.cpp); a fault next to the first element's user area is
 * made after that element's release, a read inside a released block far
 * from it. Memcheck then describes each fault by its own block; the
 * faulting line is reported whatever describes it.
 * Usage: checker_fault_host overrun|underrun|arenaRead|largeRead */
#include <stdio.h>
#include <string.h>

#include "fendro.h"

static volatile char seen;

/* One byte past the user area: the trailing tag at the debug levels, the
 * rest of the element at level 0. */
static void overrun(void) {
  char* first = velmo_malloc(44, "host", 0);
  char* block = velmo_malloc(44, "host", 0); /* allocated: overrun */
  velmo_free(first);
  block[44] = 'x'; /* fault: overrun */
  velmo_free(block);
}

/* One byte in front of the user area: the header. */
static void underrun(void) {
  char* first = velmo_malloc(44, "host", 0);
  char* block = velmo_malloc(44, "host", 0); /* allocated: underrun */
  velmo_free(first);
  block[-1] = 'x'; /* fault: underrun */
  velmo_free(block);
}

/* A read of an arena element after its release. */
static void arenaRead(void) {
  char* first = velmo_malloc(44, "host", 0);
  char* block = velmo_malloc(44, "host", 0); /* allocated: arenaRead */
  velmo_free(block);
  seen = block[30]; /* fault: arenaRead */
  velmo_free(first);
}

/* A read of a block served by the C library after its release. */
static void largeRead(void) {
  char* block = velmo_malloc(1000, "host", 0); /* allocated: largeRead */
  velmo_free(block);
  seen = block[3]; /* fault: largeRead */
}

int main(int argc, char** argv) {
  static const struct {
    const char* name;
    void (*run)(void);
  } faults[] = {{"overrun", overrun},
                {"underrun", underrun},
                {"arenaRead", arenaRead},
                {"largeRead", largeRead}};
  velmo_alloc_init(0, stdout);
  for (size_t i = 0; argc == 2 && i < sizeof faults / sizeof faults[0]; ++i) {
    if (strcmp(argv[1], faults[i].name) == 0) {
      faults[i].run();
      return 0;
    }
  }
  fprintf(stderr, "usage: checker_fault_host overrun|underrun|arenaRead|largeRead\n");
  return 2;
}
