// The container adapter that obtains and gives back memory through the
// tracked allocator, under an identifier and a memory class.
#ifndef FENDRO_ADAPTERS_CALVELMOALLOCATOR_H_
#define FENDRO_ADAPTERS_CALVELMOALLOCATOR_H_

#include <cstdint>

#include "adapters/calBaseAllocator.h"
#include "fendro.h"

/// The identifier every container of the generator books its nodes under.
inline constexpr const char* kDefaultContainerIdentifier = "Default STL VELMO Allocator";

class calVELMOAllocator final : public calBaseAllocator {
 public:
  /// The first construction in the process, of either kind, configures the
  /// tracked allocator (minimum level 0, standard output).
  calVELMOAllocator(const char* identifier, int memoryClass, int32_t baseValue)
      : calBaseAllocator(baseValue), identifier_(identifier), memoryClass_(memoryClass) {
    if (!configured_) {
      configureOnce();
    }
  }
  calVELMOAllocator(const calVELMOAllocator& other)
      : calBaseAllocator(other), identifier_(other.identifier_), memoryClass_(other.memoryClass_) {
    if (!configured_) {
      configureOnce();
    }
  }
  calVELMOAllocator& operator=(const calVELMOAllocator&) = default;
  ~calVELMOAllocator() override;

  // Inline, so that a container's node requests reach velmo_malloc without
  // a call of their own: every node of the generator passes here.

  /// A block from velmo_malloc (a size of 0 asks for 8 bytes), or null.
  void* allocate(uint32_t size, const char* identifierOverride) override {
    return velmo_malloc(size == 0 ? 8 : size, identifierOverride ? identifierOverride : identifier_,
                        memoryClass_);
  }
  /// Gives the block back through velmo_free; the size is not needed.
  void deallocate(void* block, uint32_t) override { velmo_free(block); }
  void deallocate(void* block) override { velmo_free(block); }
  int kind() const override { return 1; }

  const char* identifier() const { return identifier_; }
  int memoryClass() const { return memoryClass_; }

 private:
  static void configureOnce();

  const char* identifier_;  // not owned; outlives the allocator
  int memoryClass_;
  static bool configured_;  // the tracked allocator was configured by this class
};

#endif  // FENDRO_ADAPTERS_CALVELMOALLOCATOR_H_
