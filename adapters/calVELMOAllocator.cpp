// The container adapter that obtains and gives back memory through the
// tracked allocator, under an identifier and a memory class.
#include "adapters/calVELMOAllocator.h"

#include <cstdio>

#include "fendro.h"

bool calVELMOAllocator::configured_ = false;

void calVELMOAllocator::configureOnce() {
  // velmo_alloc_init counts its calls and reports every call after the
  // first; the class flag keeps the banner to one per process.
  if (!configured_) {
    velmo_alloc_init(0, stdout);
    configured_ = true;
  }
}

calVELMOAllocator::~calVELMOAllocator() {
  identifier_ = nullptr;
}
