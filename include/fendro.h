/* fendro: merges the Motif UIL sources of an application into one module,
 * and carries the tracked allocator that its generator allocates through.
 * A plain C header, usable from C and C++. */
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
FENDRO_API void* velmo_realloc(void* block, uint32_t size, const char* identifier,
                               int memoryClass);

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
 *  standard output. */
FENDRO_API int vlalcprinta(const void* address, uint32_t length, int type,
                           const char* identifier);

#ifdef __cplusplus
}
#endif

#endif /* FENDRO_H_ */
