/* fendro: merges the Motif UIL sources of an application into one module,
 * and carries the tracked allocator that its generator allocates through.
 * A plain C header, usable from C and C++; fendro(3) describes each routine.
 *
 * The library keeps process-wide state for one thread: the merge's run
 * state and the allocator's tables, settings and totals. Every call must
 * come from one thread at a time (a program with threads serialises them
 * itself); nothing here locks. The allocator's busy flag
 * (velmo_alloc_query with which 3) is 1 while one of its entry points runs and 0
 * otherwise: it lets a host see, from a signal handler for instance, that
 * the allocator was interrupted inside a call, and is no lock. cmain and
 * fendro_include_tree end the process and never return to the caller. */
#ifndef FENDRO_H_
#define FENDRO_H_

#include <stdint.h>
#include <stdio.h>

#if defined(FENDRO_BUILDING_LIBRARY) || defined(__GNUC__)
#define FENDRO_API __attribute__((visibility("default")))
#else
#define FENDRO_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---- The merge tool ---------------------------------------------------- */

/** Runs the whole tool on a command line (argv[0] is the program name).
 *  Never returns: the process ends with status 0 after a complete run and
 *  -1 (255) after any failure. */
FENDRO_API int cmain(int argc, char** argv);

/** Prints what a merge of the command line [-Idir ...] input [style] reads
 *  (argv[0] is not looked at) to standard output: as indented text, or,
 *  when graph is not 0, as a Graphviz digraph. The merge runs by its own
 *  rules but writes no output and no side file. Never returns: the process
 *  ends with the status the merge would have (0, or -1 after its message). */
FENDRO_API int fendro_include_tree(int argc, char** argv, int graph);

/* ---- The tracked allocator --------------------------------------------- */

/** Configures the allocator on the first call, from VELMO_MEMORY_DEBUG_LEVEL;
 *  later calls only count. A null stream means standard output; errors found
 *  in blocks are written there. */
FENDRO_API void velmo_alloc_init(int minimumLevel, FILE* stream);

/** A block of at least size bytes booked under identifier and memory class
 *  (0 Temporary, 1 Permanent, 2 NonStandard), or null. */
FENDRO_API void* velmo_malloc(uint32_t size, const char* identifier, int memoryClass);

/** count * size zero bytes (the product taken in 32 bits), or null. */
FENDRO_API void* velmo_calloc(uint32_t count, uint32_t size, const char* identifier,
                              int memoryClass);

/** The block resized, contents kept up to the smaller size, or null. */
FENDRO_API void* velmo_realloc(void* block, uint32_t size, const char* identifier, int memoryClass);

/** A copy of a tracked block in memory from the C library's malloc; the
 *  tracked block is released. Give the result back with free(). */
FENDRO_API void* velmo_osrealloc(void* block);

/** Releases a tracked block; null is allowed. */
FENDRO_API void velmo_free(void* block);

/** 1 the host value, 2 the started flag, 3 the busy flag; -1 otherwise. */
FENDRO_API int velmo_alloc_query(int which);

/** Which 1 stores value as the host value and returns it; any other which
 *  stores nothing and returns which. */
FENDRO_API int velmo_alloc_set(int which, int value);

/** Writes one row of the allocator's listing of requests and releases to
 *  standard output. The result carries no information (always 0). */
FENDRO_API int vlalcprinta(const void* address, uint32_t length, int type, const char* identifier);

/** Scans every live block (levels 1 and 2): with insideCheck, reports an
 *  address that lies inside another live block; with fenceCheck, reports
 *  damaged tags. Returns the number of problems reported; 0 at level 0. */
FENDRO_API int velmo_buffer_check(const void* address, int fenceCheck, int insideCheck);

/** Appends the allocation report to the file at path. 0 when done or when
 *  the allocator is not enabled, 1 when the file cannot be opened. */
FENDRO_API int velmo_alloc_report(const char* path);

/** Appends the per-identifier usage report (level 2 only) to the file at
 *  path. 0 when done or when there is nothing to report, 1 when the file
 *  cannot be opened. */
FENDRO_API int velmo_alloc_usage_report(const char* path);

/** Sets the memory limit in bytes (0: none). */
FENDRO_API void velmo_alloc_set_limit(int32_t limit);

/** 0 the current total, 1 the memory limit, 2 the enabled flag, 3 the
 *  maximum total; 0 for any other index. */
FENDRO_API int32_t velmo_alloc_value(int index);

/** Changes a small-allocation setting before the allocator starts: 0 the
 *  threshold (0 to 256), 1 the granularity (8, 16, 24 or 32), 2 the slab
 *  size (100 to 2048 elements). 0 when taken, 1 when refused. */
FENDRO_API int velmo_alloc_small_set(int which, int value);

/** Sets the title shown in error reports and in the report (at most 20
 *  characters are kept). */
FENDRO_API void velmo_alloc_set_title(const char* title);

/** Grows *array of *count elements of elementSize bytes by more elements,
 *  through velmo_realloc (velmo_malloc while *array is null). *array and
 *  *count change only on success. 0 on success, 1 when refused. */
FENDRO_API int velmo_grow_array(void** array, int32_t* count, uint32_t elementSize, uint32_t more,
                                const char* identifier, int memoryClass);

#ifdef __cplusplus
}
#endif

#endif /* FENDRO_H_ */
