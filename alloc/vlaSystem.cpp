// System memory requests: the memory limit, what happens when the limit or
// system memory refuses a request, the environment lookup, and the values
// a host reads and the limit it sets.
#include <cstdlib>

#include "alloc/vlaRoutines.h"

namespace {

constexpr int32_t kMegabyte = 1048576;
// A refusal of a request below this lowers a set limit (10 megabytes).
constexpr uint32_t kLowerLimitBelow = 10485760;

void readWarningSwitch() {
  if (vla.warningSwitch < 0) {
    vla.warningSwitch = VlaGetEnv("QARN_Y_NOMEMORY") ? 1 : 0;
  }
}

}  // namespace

const char* VlaGetEnv(const char* name) {
  if (!name || !*name) {
    return nullptr;
  }
  return std::getenv(name);
}

bool VlaLimitAllows(uint32_t request) {
  readWarningSwitch();
  if (vla.memoryLimit != 0 && int64_t{vla.currentTotal} + request > vla.memoryLimit) {
    if (vla.warningSwitch == 1) {
      std::fflush(stdout);  // what was printed before comes first in a joined log
      std::fprintf(stderr, "Memory request denied - TVM limit would be exceeded\n");
      std::fprintf(stderr, "Size request: %d   Current Allocated: %d Meg. Max Limit: %d Meg. \n",
                   static_cast<int>(request), vla.currentTotal / kMegabyte,
                   vla.memoryLimit / kMegabyte);
      std::fflush(nullptr);
    }
    return false;
  }
  return true;
}

void VlaSystemRefused(uint32_t request) {
  readWarningSwitch();
  if (vla.warningSwitch == 1) {
    std::fflush(stdout);
    std::fprintf(stderr, "\nMemory request denied - OS refused the request\n");
    std::fprintf(stderr, "Size request: %d   Current Allocated: %d Meg. \n\n",
                 static_cast<int>(request), vla.currentTotal / kMegabyte);
    std::fflush(nullptr);
  }
  if (vla.memoryLimit != 0 && request < kLowerLimitBelow) {
    vla.memoryLimit = VlaWrap(int64_t{vla.currentTotal} + request / 8);
  }
  VlaBump(vla.nullSystemRequests);
}

void velmo_alloc_set_limit(int32_t limit) {
  vla.memoryLimit = limit;
}

int32_t velmo_alloc_value(int index) {
  switch (index) {
    case 0:
      return vla.currentTotal;
    case 1:
      return vla.memoryLimit;
    case 2:
      return vla.enabled;
    case 3:
      return vla.maximumTotal;
    default:
      return 0;
  }
}
