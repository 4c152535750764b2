// The container adapter that obtains and gives back memory through the
// tracked allocator, under an identifier and a memory class.
#include "adapters/calVELMOAllocator.h"

#include <cstdio>
#include <cstdlib>

#include "fendro.h"

#if !FENDRO_HAVE_TRACKED_ALLOCATOR
// The tree is being built without the tracked allocator: plain C library.
namespace {
void trackedInit(int, FILE*) {}
void* trackedMalloc(uint32_t size, const char*, int) { return std::malloc(size); }
void trackedFree(void* block) { std::free(block); }
}  // namespace
#else
#define trackedInit velmo_alloc_init
#define trackedMalloc velmo_malloc
#define trackedFree velmo_free
#endif

bool calVELMOAllocator::configured_ = false;

void calVELMOAllocator::configureOnce() {
  // velmo_alloc_init counts its calls and reports every call after the
  // first; the class flag keeps the banner to one per process.
  if (!configured_) {
    trackedInit(0, stdout);
    configured_ = true;
  }
}

calVELMOAllocator::calVELMOAllocator(const char* identifier, int memoryClass, int32_t baseValue)
    : calBaseAllocator(baseValue), identifier_(identifier), memoryClass_(memoryClass) {
  configureOnce();
}

calVELMOAllocator::calVELMOAllocator(const calVELMOAllocator& other)
    : calBaseAllocator(other), identifier_(other.identifier_), memoryClass_(other.memoryClass_) {
  configureOnce();
}

calVELMOAllocator::~calVELMOAllocator() { identifier_ = nullptr; }

void* calVELMOAllocator::allocate(uint32_t size, const char* identifierOverride) {
  if (size == 0) {
    size = 8;
  }
  return trackedMalloc(size, identifierOverride ? identifierOverride : identifier_, memoryClass_);
}

void calVELMOAllocator::deallocate(void* block, uint32_t) { trackedFree(block); }

void calVELMOAllocator::deallocate(void* block) { trackedFree(block); }
