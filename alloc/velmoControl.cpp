// What a host reads and changes in the allocator, and the listing of
// requests and releases that the print flag turns on.
#include <cinttypes>
#include <cstring>

#include "alloc/vlaRoutines.h"

namespace {

const char* operationName(int type) {
  switch (type) {
    case kRowMalloc:
      return " malc";
    case kRowCalloc:
      return " calc";
    case kRowRealloc:
      return " ralc";
    case kRowFree:
      return "free ";
    case kRowTableObtain:
      return " ialc";
    case kRowTableGiveUp:
      return "ifree";
    case kRowReallocFree:
      return "rfree";
    case kRowNew:
      return " new ";
    case kRowDelete:
      return "delet";
    default:
      return " ????";
  }
}

}  // namespace

int velmo_alloc_query(int which) {
  switch (which) {
    case 1:
      return vla.hostValue;
    case 2:
      return vla.started;
    case 3:
      return vla.busy;
    default:
      return -1;
  }
}

int velmo_alloc_set(int which, int value) {
  if (which == 1) {
    vla.hostValue = value;
    return value;
  }
  return which;
}

void velmo_alloc_set_title(const char* title) {
  if (!title) {
    title = "";
  }
  std::strncpy(vla.context.title, title, sizeof vla.context.title - 1);
  vla.context.title[sizeof vla.context.title - 1] = '\0';
}

bool VlaLiveUserSize(const void* address, uint32_t* userSize) {
  const uintptr_t header = reinterpret_cast<uintptr_t>(address) - kHeaderBytes;
  if (!VlaFindEntry(header)) {
    return false;
  }
  const char* bytes = reinterpret_cast<const char*>(header);
  if (!VlaPeekTag(bytes + kLeadTagOffset, kLiveTag)) {
    return false;
  }
  *userSize = VlaPeek32(bytes + kSizeOffset);
  return true;
}

int vlalcprinta(const void* address, uint32_t length, int type, const char* identifier) {
  const char* name = operationName(type);
  const uint32_t row = vla.rowCount++;
  if (row % 55 == 0) {
    std::fputs("\f\n", stdout);
    std::fputs(
        "      Start   count   length        end  type   mem max   current     identifier\n\n",
        stdout);
  }
  // Only a registered block's header is read; at level 0 nothing tells a
  // block from any other address, so nothing in front of it is read and the
  // row shows the length it was given.
  if (length == 0 && address && vla.enabled && vla.debugLevel != DbgLvl_None) {
    uint32_t size;
    if (VlaLiveUserSize(address, &size)) {
      length = size;
    }
  }
  const char* mark = length <= static_cast<uint32_t>(vla.context.smallThreshold) ? "lcl" : "   ";
  const uintptr_t start = reinterpret_cast<uintptr_t>(address);
  const uintptr_t end = length ? start + length - 1 : start;
  std::printf(" 0X%016" PRIXPTR " %7i %#08x 0X%016" PRIXPTR " %s %9i %9i %s %s\n", start,
              static_cast<int>(row + 1), length, end, name, vla.maximumTotal, vla.currentTotal,
              mark, identifier ? identifier : "(null)");
  std::fflush(stdout);
  return 0;
}
