// The standard-library allocator through which the generator's lists, maps
// and sets obtain every node from the tracked allocator.
#ifndef FENDRO_ADAPTERS_CALNODEALLOCATOR_H_
#define FENDRO_ADAPTERS_CALNODEALLOCATOR_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "adapters/calVELMOAllocator.h"

/// The standard library's bad-allocation exception with the text the
/// generator's containers report when the tracked allocator refuses a node.
class velmoBadAlloc : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "bad allocation"; }
};

template <class T>
class calNodeAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  /// Each container gets its own adapter, made from a temporary one with
  /// the default identifier and memory class 0.
  calNodeAllocator() : adapter_(calVELMOAllocator(kDefaultContainerIdentifier, 0, 0)) {}
  calNodeAllocator(const calNodeAllocator&) = default;
  template <class U>
  calNodeAllocator(const calNodeAllocator<U>& other) : adapter_(other.adapter()) {}
  calNodeAllocator& operator=(const calNodeAllocator&) = default;

  /// Space for n values; throws velmoBadAlloc when the allocator refuses.
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<uint32_t>::max() / sizeof(T)) {
      throw velmoBadAlloc();
    }
    void* block = adapter_.allocate(static_cast<uint32_t>(n * sizeof(T)), nullptr);
    if (block == nullptr) {
      throw velmoBadAlloc();
    }
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t n) noexcept {
    adapter_.deallocate(block, static_cast<uint32_t>(n * sizeof(T)));
  }

  const calVELMOAllocator& adapter() const { return adapter_; }

  // Blocks of one adapter may be given back through any other: all of them
  // end in velmo_free.
  template <class U>
  bool operator==(const calNodeAllocator<U>&) const noexcept {
    return true;
  }

 private:
  calVELMOAllocator adapter_;
};

#endif  // FENDRO_ADAPTERS_CALNODEALLOCATOR_H_
