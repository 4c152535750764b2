// A base of the container adapters that carries two values for its hosts.
#ifndef FENDRO_ADAPTERS_CALBASEALLOCATOR_H_
#define FENDRO_ADAPTERS_CALBASEALLOCATOR_H_

#include <cstdint>

#include "adapters/stlBaseAllocator.h"

class calBaseAllocator : public stlBaseAllocator {
 public:
  calBaseAllocator() = default;
  explicit calBaseAllocator(int32_t baseValue) : baseValue_(baseValue) {}
  calBaseAllocator(const calBaseAllocator&) = default;
  calBaseAllocator& operator=(const calBaseAllocator&) = default;
  ~calBaseAllocator() override { baseValue_ = 0; }

  /// The kind of allocator behind this interface.
  virtual int kind() const = 0;

  int32_t baseValue() const { return baseValue_; }
  int32_t reserved() const { return reserved_; }

 private:
  int32_t baseValue_ = 0;  // set by the constructor; nothing here reads it
  int32_t reserved_ = 0;   // always 0
};

#endif  // FENDRO_ADAPTERS_CALBASEALLOCATOR_H_
