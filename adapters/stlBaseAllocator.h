// The abstract allocation interface at the root of the container adapters.
#ifndef FENDRO_ADAPTERS_STLBASEALLOCATOR_H_
#define FENDRO_ADAPTERS_STLBASEALLOCATOR_H_

#include <cstdint>

class stlBaseAllocator {
 public:
  stlBaseAllocator() = default;
  stlBaseAllocator(const stlBaseAllocator&) = default;
  stlBaseAllocator& operator=(const stlBaseAllocator&) = default;
  virtual ~stlBaseAllocator() = default;

  /// size bytes under the override identifier (or the allocator's own), or null.
  virtual void* allocate(uint32_t size, const char* identifierOverride) = 0;
  virtual void deallocate(void* block, uint32_t size) = 0;
  virtual void deallocate(void* block) = 0;
  /// Kept for hosts of the interface; nothing in this system needs it.
  virtual void flush() {}
  /// Whether the allocator shares state between threads; these never do.
  virtual bool isShared() const { return false; }

  int32_t hostTag() const { return hostTag_; }

 private:
  int32_t hostTag_ = 0;  // copied with the allocator; nothing here reads it
};

#endif  // FENDRO_ADAPTERS_STLBASEALLOCATOR_H_
