// A descriptor closed on every way out of the scope that holds it, errors
// and exceptions included.
#ifndef FENDRO_FILES_DESCRIPTORGUARD_H_
#define FENDRO_FILES_DESCRIPTORGUARD_H_

#include <unistd.h>

class descriptorGuard {
 public:
  descriptorGuard() = default;
  explicit descriptorGuard(int descriptor) : descriptor_(descriptor) {}
  ~descriptorGuard() { closeNow(); }
  descriptorGuard(const descriptorGuard&) = delete;
  descriptorGuard& operator=(const descriptorGuard&) = delete;

  /// The guarded descriptor, for a routine that opens it through a
  /// reference (-1 while nothing is open).
  int& descriptor() { return descriptor_; }

  void closeNow() {
    if (descriptor_ >= 0) {
      ::close(descriptor_);
      descriptor_ = -1;
    }
  }

 private:
  int descriptor_ = -1;
};

#endif  // FENDRO_FILES_DESCRIPTORGUARD_H_
