/* A host of libfendro.so's tracked allocator: it loads the library at run
 * time, allocates through velmo_malloc, makes one overwrite and one double
 * release on purpose, and appends the allocator's report to a file.
 * Usage: allocator-host [library] [report]   (defaults: libfendro.so, velmo-report.txt) */
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

typedef void (*initFn)(int, FILE*);
typedef void* (*mallocFn)(uint32_t, const char*, int);
typedef void (*freeFn)(void*);
typedef int (*reportFn)(const char*);

int main(int argc, char** argv) {
  const char* library = argc > 1 ? argv[1] : "libfendro.so";
  const char* reportPath = argc > 2 ? argv[2] : "velmo-report.txt";
  void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    fprintf(stderr, "allocator-host: cannot load %s: %s\n", library, dlerror());
    return 1;
  }
  initFn init = (initFn)dlsym(handle, "velmo_alloc_init");
  mallocFn allocate = (mallocFn)dlsym(handle, "velmo_malloc");
  freeFn release = (freeFn)dlsym(handle, "velmo_free");
  reportFn report = (reportFn)dlsym(handle, "velmo_alloc_report");
  if (!init || !allocate || !release || !report) {
    fprintf(stderr, "allocator-host: %s lacks the velmo_ entry points\n", library);
    return 1;
  }

  /* Configures from VELMO_MEMORY_DEBUG_LEVEL; errors go to standard output. */
  init(0, stdout);

  char* greeting = allocate(32, "host greeting", 0);
  char* table = allocate(400, "host table", 1);
  char* scratch = allocate(24, "host scratch", 0);
  if (!greeting || !table || !scratch) {
    fprintf(stderr, "allocator-host: out of memory\n");
    return 1;
  }
  strcpy(greeting, "hello from the host");

  /* The faults are made only where the allocator checks blocks (the first
     character of VELMO_MEMORY_DEBUG_LEVEL names a level above 0): at level 0
     they would be real faults in the C library's heap. */
  const char* level = getenv("VELMO_MEMORY_DEBUG_LEVEL");
  if (level != NULL && *level != '\0' && strchr("1234CcFf", *level) != NULL) {
    /* One overwrite: a byte just past the end of the table's 400 bytes. */
    table[400] = '!';
    release(table);
    /* One double release of a small block. */
    release(scratch);
    release(scratch);
  } else {
    printf("allocator-host: level 0 checks nothing, so no fault is made\n");
    release(table);
    release(scratch);
  }

  release(greeting);
  if (report(reportPath) != 0) {
    fprintf(stderr, "allocator-host: cannot write %s\n", reportPath);
    return 1;
  }
  printf("allocator-host: report appended to %s\n", reportPath);
  return 0;
}
