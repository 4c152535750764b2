// The standard-library allocator through which the generator's lists, maps
// and sets obtain every node from the tracked allocator.
#ifndef FENDRO_ADAPTERS_CALNODEALLOCATOR_H_
#define FENDRO_ADAPTERS_CALNODEALLOCATOR_H_

#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>

#include "adapters/calRunArena.h"
#include "adapters/calVELMOAllocator.h"

/// The standard library's bad-allocation exception with the text the
/// generator's containers report when the tracked allocator refuses a node.
class velmoBadAlloc : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "bad allocation"; }
};

/// FromRunArena: a container made during a generator run takes its blocks
/// from the run's arena. Working tables that live for one step and give
/// their blocks back as they go (vectors, hash tables) say false: an arena
/// would keep what they give back until the run ends.
template <class T, bool FromRunArena = true>
class calNodeAllocator {
 public:
  using value_type = T;
  template <class U>
  struct rebind {
    using other = calNodeAllocator<U, FromRunArena>;
  };
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  /// Each container gets its own adapter, made from a temporary one with
  /// the default identifier and memory class 0.
  calNodeAllocator()
      : adapter_(kDefaultContainerIdentifier, 0, 0),
        arena_(FromRunArena ? calRunArena::current() : nullptr) {}
  calNodeAllocator(const calNodeAllocator&) = default;
  template <class U>
  calNodeAllocator(const calNodeAllocator<U, FromRunArena>& other)
      : adapter_(other.adapter()), arena_(other.arena()) {}
  calNodeAllocator& operator=(const calNodeAllocator&) = default;

  /// Space for n values; throws velmoBadAlloc when the allocator refuses.
  T* allocate(std::size_t n) {
    if (n > std::numeric_limits<uint32_t>::max() / sizeof(T)) {
      throw velmoBadAlloc();
    }
    void* block = arena_ != nullptr
                      ? arena_->allocate(n * sizeof(T))
                      : adapter_.allocate(static_cast<uint32_t>(n * sizeof(T)), nullptr);
    if (block == nullptr) {
      throw velmoBadAlloc();
    }
    return static_cast<T*>(block);
  }

  void deallocate(T* block, std::size_t n) noexcept {
    if (arena_ != nullptr) {
      arena_->deallocate(block, n * sizeof(T));
    } else {
      adapter_.deallocate(block, static_cast<uint32_t>(n * sizeof(T)));
    }
  }

  const calVELMOAllocator& adapter() const { return adapter_; }
  calRunArena* arena() const { return arena_; }

  // Blocks of one adapter may be given back through any other of the same
  // run: all of them end in velmo_free, or in the run's arena.
  template <class U>
  bool operator==(const calNodeAllocator<U, FromRunArena>&) const noexcept {
    return true;
  }

 private:
  calVELMOAllocator adapter_;
  calRunArena* arena_;
};

#endif  // FENDRO_ADAPTERS_CALNODEALLOCATOR_H_
