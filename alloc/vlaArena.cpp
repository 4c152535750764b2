// Small-allocation arenas: free lists of equal-sized elements cut from slabs,
// which serve every request up to the threshold, and their summary table.
#include <cstring>

#include "alloc/vlaRoutines.h"

namespace {

// Remembers a new slab's range, in address order. When that memory is
// refused the slab still serves; only a second release of one of its
// elements then reads as an invalid pointer.
void rememberSlab(uintptr_t start, uintptr_t end) {
  if (vla.slabCount == vla.slabCapacity) {
    uint32_t capacity = vla.slabCapacity ? vla.slabCapacity * 2 : 64;
    auto* grown = static_cast<vlaSlab*>(vla.runtimeRealloc(vla.slabs, sizeof(vlaSlab) * capacity));
    if (!grown) {
      return;
    }
    vla.slabs = grown;
    vla.slabCapacity = capacity;
  }
  uint32_t at = vla.slabCount;
  while (at > 0 && vla.slabs[at - 1].start > start) {
    vla.slabs[at] = vla.slabs[at - 1];
    --at;
  }
  vla.slabs[at] = {start, end};
  ++vla.slabCount;
}

// The node classes behind the arenas: at level 0 only, where a block is
// recognised by nothing but its size, and without a memory checker, whose
// marks stay those of a C-library block. A threshold that is not a multiple
// of the classes' step would leave their elements unaligned.
int32_t nodeClassCount(const vlaContext& context) {
  const auto threshold = static_cast<uint32_t>(context.smallThreshold);
  if (vla.debugLevel != DbgLvl_None || vla.checker || threshold % kNodeClassStep != 0 ||
      threshold >= kNodeClassLimit) {
    return 0;
  }
  return static_cast<int32_t>((kNodeClassLimit - threshold) / kNodeClassStep);
}

}  // namespace

void VlaInitU2(vlaContext& context) {
  if (context.smallThreshold == 0) {
    return;
  }
  const int32_t count = (context.smallThreshold + context.granularity - 1) / context.granularity;
  const int32_t nodeClasses = nodeClassCount(context);
  auto* arenas =
      static_cast<vlaArena*>(vla.runtimeMalloc(sizeof(vlaArena) * (count + nodeClasses)));
  if (!arenas) {
    VlaReportError(kErrTableSpace, nullptr, kRtnInitU2, nullptr);
    return;
  }
  if (vla.printFlag) {
    vlalcprinta(arenas, count * kArenaRecordBytes, kRowTableObtain, "___VlaInitU2 local arenas");
  }
  for (int32_t i = 0; i < count; ++i) {
    arenas[i] = {(i + 1) * context.granularity, 0, 0, 0, 0, nullptr};
  }
  for (int32_t request = 0; request <= context.smallThreshold; ++request) {
    vla.arenaOf[request] =
        static_cast<uint8_t>(request == 0 ? 0 : (request - 1) / context.granularity);
  }
  const auto threshold = static_cast<uint32_t>(context.smallThreshold);
  for (int32_t i = 0; i < nodeClasses; ++i) {
    const auto elementSize = static_cast<int32_t>(threshold + (i + 1) * kNodeClassStep);
    arenas[count + i] = {elementSize, 0, 0, 0, 0, nullptr};
  }
  const uint32_t classLimit = threshold + nodeClasses * kNodeClassStep;
  for (uint32_t request = threshold + 1; request <= classLimit; ++request) {
    vla.arenaOf[request] = static_cast<uint8_t>(count + (request - threshold - 1) / kNodeClassStep);
  }
  vla.arenas = arenas;
  vla.arenaCount = count;
  vla.nodeClassCount = nodeClasses;
  vla.arenaLimit = threshold;
  vla.classLimit = classLimit;
}

void* VlaRefillArena(vlaArena& arena) {
  const int32_t elements = vla.context.slabElements;
  const size_t size = static_cast<size_t>(arena.elementSize);
  char* slab = static_cast<char*>(vla.runtimeMalloc(size * elements));
  if (!slab) {
    return nullptr;
  }
  // A node class's slab takes the place of C-library blocks that had no row
  // of their own, so it has none either.
  const bool nodeClass = &arena >= vla.arenas + vla.arenaCount;
  if (vla.printFlag && !nodeClass) {
    vlalcprinta(slab, static_cast<uint32_t>(size * elements), kRowTableObtain,
                "___SysMalloc local buffer");
  }
  VlaBump(arena.provided, elements);
  for (int32_t i = 0; i < elements; ++i) {
    void* next = i + 1 < elements ? slab + size * (i + 1) : nullptr;
    std::memcpy(slab + size * i, &next, sizeof next);
  }
  rememberSlab(reinterpret_cast<uintptr_t>(slab),
               reinterpret_cast<uintptr_t>(slab) + size * elements);
  if (vla.checker) {
    // Every element of a new slab is free, so none of it is the host's.
    VlaCheckerTakeSlab(slab, size * elements);
  }
  arena.freeHead = slab;
  return slab;
}

void VlaSysFreeMarked(void* block, uint32_t headerBytes) {
  VlaCheckerOpen(block, headerBytes);
  const uint32_t total = VlaRead32(block);
  const uint32_t span = VlaSpanOf(total);
  SysFree(block);
  if (total <= vla.classLimit) {
    VlaCheckerClose(block, span);
  }
}

bool VlaInSlab(uintptr_t address, uint32_t bytes) {
  uint32_t low = 0, high = vla.slabCount;
  while (low < high) {
    uint32_t mid = low + (high - low) / 2;
    if (vla.slabs[mid].start <= address) {
      low = mid + 1;
    } else {
      high = mid;
    }
  }
  if (low == 0) {
    return false;
  }
  const vlaSlab& slab = vla.slabs[low - 1];
  return address >= slab.start && address + bytes >= address && address + bytes <= slab.end;
}

int velmo_alloc_small_set(int which, int value) {
  if (vla.started) {
    return 1;
  }
  switch (which) {
    case 0:
      if (value < 0 || value > 256) {
        return 1;
      }
      vla.context.smallThreshold = value;
      return 0;
    case 1:
      if (value != 8 && value != 16 && value != 24 && value != 32) {
        return 1;
      }
      vla.context.granularity = value;
      return 0;
    case 2:
      if (value < 100 || value > 2048) {
        return 1;
      }
      vla.context.slabElements = value;
      return 0;
    default:
      return 1;
  }
}

void VlaWriteArenaSummary(FILE* file) {
  bool headed = false;
  int32_t allocations = 0, releases = 0, inUse = 0, available = 0;
  for (int32_t i = 0; i < vla.arenaCount; ++i) {
    const vlaArena& a = vla.arenas[i];
    if (a.allocations == 0) {
      continue;
    }
    if (!headed) {
      std::fprintf(file, "\n   Small Allocation Summary\n");
      std::fprintf(file, "      Arena Size       Activity Summary       Storage Summary\n");
      std::fprintf(file, "      min - max     Alloc    Free  Avg Size   In Use    Avail\n");
      headed = true;
    }
    const int32_t used = VlaWrap(int64_t{a.allocations} - a.releases);
    const int32_t free = VlaWrap(int64_t{a.provided} - used);
    std::fprintf(file, "      %3d   %3d   ", i * vla.context.granularity + 1, a.elementSize);
    std::fprintf(file, " %6d  %6d ", a.allocations, a.releases);
    std::fprintf(file, "   %3d   ", a.bytesRequested / a.allocations);
    std::fprintf(file, "  %6d    %6d", used, free);
    std::fprintf(file, "\n");
    VlaBump(allocations, a.allocations);
    VlaBump(releases, a.releases);
    VlaBump(inUse, used);
    VlaBump(available, free);
  }
  if (!headed) {
    return;
  }
  std::fprintf(file, "      -------------------------------------------------------\n");
  std::fprintf(file, "                   ");
  std::fprintf(file, "%6d  %6d            %6d    %6d\n", allocations, releases, inUse, available);
}
