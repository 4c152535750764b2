/* A host of the shared library for the allocator's tests: each scenario runs
 * in a fresh process, so that it meets the allocator before its first
 * configuration. Usage: velmo_probe <scenario> [file] */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fendro.h"

static int initCalls(int count) {
  for (int i = 0; i < count; ++i) {
    velmo_alloc_init(0, stdout);
  }
  return 0;
}

/* Minimum level 2 and no stream: level 2, errors on standard output. */
static int minimumLevel(void) {
  velmo_alloc_init(2, NULL);
  static char foreign[64];
  velmo_free(foreign + 16);
  printf("level-value enabled=%d\n", (int)velmo_alloc_value(2));
  return 0;
}

/* An entry point before the first configuration leaves the allocator
 * unconfigured for good. */
static int early(void) {
  void* block = velmo_malloc(10, "early", 0);
  velmo_alloc_init(2, stdout);
  printf("started=%d enabled=%d\n", velmo_alloc_query(2), (int)velmo_alloc_value(2));
  free(block);
  return 0;
}

/* Small-allocation settings: taken before the start, refused after it. */
static int settings(void) {
  printf("%d %d %d %d %d %d %d\n", velmo_alloc_small_set(0, 257), velmo_alloc_small_set(1, 12),
         velmo_alloc_small_set(2, 99), velmo_alloc_small_set(3, 1), velmo_alloc_small_set(0, 128),
         velmo_alloc_small_set(1, 32), velmo_alloc_small_set(2, 100));
  velmo_alloc_init(0, stdout);
  printf("%d\n", velmo_alloc_small_set(0, 64));
  return 0;
}

/* A threshold of 0 makes no arenas: the report shows no summary. */
static int noArenas(const char* path) {
  velmo_alloc_small_set(0, 0);
  velmo_alloc_init(1, stdout);
  void* block = velmo_malloc(1, "tiny", 0);
  velmo_alloc_report(path);
  velmo_free(block);
  return 0;
}

/* A request the limit refuses, with the warning switch read from the
 * environment. */
static int limit(void) {
  velmo_alloc_init(1, stdout);
  velmo_alloc_set_limit(1048576);
  void* block = velmo_malloc(2000000, "big", 0);
  printf("block=%s\n", block ? "given" : "null");
  return 0;
}

static int report(const char* path) {
  velmo_alloc_init(0, stdout);
  void* block = velmo_malloc(100, "reported", 0);
  int first = velmo_alloc_report(path);
  velmo_free(block);
  printf("report=%d\n", first);
  return 0;
}

int main(int argc, char** argv) {
  const char* scenario = argc > 1 ? argv[1] : "";
  const char* path = argc > 2 ? argv[2] : "";
  if (strcmp(scenario, "init1") == 0)
    return initCalls(1);
  if (strcmp(scenario, "init4") == 0)
    return initCalls(4);
  if (strcmp(scenario, "minimum") == 0)
    return minimumLevel();
  if (strcmp(scenario, "early") == 0)
    return early();
  if (strcmp(scenario, "settings") == 0)
    return settings();
  if (strcmp(scenario, "noarenas") == 0)
    return noArenas(path);
  if (strcmp(scenario, "limit") == 0)
    return limit();
  if (strcmp(scenario, "report") == 0)
    return report(path);
  fprintf(stderr, "velmo_probe: unknown scenario %s\n", scenario);
  return 2;
}
