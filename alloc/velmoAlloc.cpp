// The allocator's entry points: configuration from VELMO_MEMORY_DEBUG_LEVEL
// with its banner, and malloc, calloc, realloc, osrealloc and free at every
// debug level and before configuration.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "alloc/vlaRoutines.h"

namespace {

// Reads one decimal number as " %d" does: blanks, an optional sign, digits.
// Out-of-range numbers are clamped instead of being undefined.
bool readNumber(const char*& at, int64_t* value) {
  char* end = nullptr;
  errno = 0;
  long long v = std::strtoll(at, &end, 10);
  if (end == at) {
    return false;
  }
  at = end;
  *value = std::clamp<long long>(v, INT32_MIN, INT32_MAX);
  return true;
}

int32_t roundUp(int64_t value, int64_t multiple) {
  int64_t rounded = (value + multiple - 1) & ~(multiple - 1);
  return static_cast<int32_t>(std::clamp<int64_t>(rounded, INT32_MIN, INT32_MAX));
}

void writeBoth(const char* format, ...) __attribute__((format(printf, 1, 2)));
void writeBoth(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list again;
  va_copy(again, args);
  std::vfprintf(stdout, format, args);
  std::fflush(stdout);  // the copy on standard error follows it in a joined log
  std::vfprintf(stderr, format, again);
  va_end(again);
  va_end(args);
}

const char* nameOfBlock(const vlaHeaderView& view) {
  return vla.debugLevel == DbgLvl_Xref ? VlaNameOf(view.handle) : nullptr;
}

void setHandle(void* user, uint32_t handle) {
  vlaPoke32(static_cast<char*>(user) - kHeaderBytes + kHandleOffset, handle);
}

uint32_t headerSize(const void* user) {
  return vla.debugLevel == DbgLvl_None ? vlaPeek32(static_cast<const char*>(user) - kLevel0Overhead)
                                       : vlaPeek32(static_cast<const char*>(user) - kHeaderBytes);
}

// A new block at levels 1 and 2, booked under its identifier at level 2.
void* allocTracked(uint32_t size, const char* identifier, int memoryClass, int operation,
                   int routine) {
  int error = 0;
  void* block = VlaAllocBlock(size, memoryClass, &error);
  if (block) {
    setHandle(block, vla.debugLevel == DbgLvl_Xref
                         ? VlaAccumIdStats(operation, static_cast<int32_t>(size), identifier,
                                           vlaClassOf(memoryClass))
                         : 0);
  }
  if (error != 0) {
    VlaReportError(error, identifier, routine, nullptr);
  }
  return block;
}

// The errors of a block given to realloc or osrealloc that is not live; the
// identifier names the record and the report.
void refuseResize(vlaBlockState state, const char* identifier, void* block) {
  const bool xref = vla.debugLevel == DbgLvl_Xref;
  switch (state) {
    case vlaBlockState::released:
      if (xref) {
        if (vlaIdRecord* record = VlaFindIdStat(identifier)) {
          vlaBump(record->invalidFrees);
        }
      }
      vlaBump(vla.invalidFreeCount);
      VlaReportError(kErrReallocFreed, identifier, kRtnRealloc, block);
      break;
    case vlaBlockState::unknown:
      vlaBump(vla.invalidFreeCount);
      VlaReportError(kErrReallocInvalid, identifier, kRtnRealloc, block);
      break;
    case vlaBlockState::damaged:
      if (xref) {
        if (vlaIdRecord* record = VlaFindIdStat(identifier)) {
          vlaBump(record->overwrites);
        }
      }
      vlaBump(vla.overwriteCount);
      VlaReportError(kErrOverwriteBefore, nullptr, kRtnRealloc, block);
      break;
    case vlaBlockState::live:
      break;
  }
}

// Releases the old block of a realloc or osrealloc, with its report and row.
void releaseResized(void* block, const char* identifier) {
  const int code = VlaFreeBlock(block);
  if (code != 0) {
    VlaReportError(code, identifier, kRtnRealloc, block);
  }
  if (vla.printFlag) {
    vlalcprinta(block, vla.lastReleasedSize, 11, identifier);
  }
}

}  // namespace

vlaDebugSetting VlaParseDebugLevel(const char* value) {
  vlaDebugSetting s;
  switch (value[0]) {
    case '1':
    case '3':
    case 'C':
    case 'c':
      s.level = DbgLvl_Check;
      break;
    case '2':
    case '4':
    case 'F':
    case 'f':
      s.level = DbgLvl_Xref;
      break;
    default:
      s.level = DbgLvl_None;
      break;
  }
  if (value[0] == '\0' || value[1] == '\0') {
    return s;
  }
  s.hasNumbers = true;
  int64_t numbers[3] = {0, 0, 0};
  const char* at = value + 1;
  for (int64_t& n : numbers) {
    if (!readNumber(at, &n)) {
      break;
    }
  }
  s.printFlag = numbers[0] & 1;
  s.fenceCheck = (numbers[0] >> 1) & 1;
  s.insideCheck = (numbers[0] >> 2) & 1;
  s.secondNumber = roundUp(numbers[1], 8);
  s.thirdNumber = roundUp(numbers[2], 4);
  return s;
}

void velmo_alloc_init(int minimumLevel, FILE* stream) {
  if (!vla.started) {
    vla.started = 1;
    vla.enabled = 1;
    vla.debugLevel = DbgLvl_None;
    if (const char* value = VlaGetEnv("VELMO_MEMORY_DEBUG_LEVEL")) {
      const vlaDebugSetting s = VlaParseDebugLevel(value);
      vla.debugLevel = s.level;
      if (s.hasNumbers) {
        vla.printFlag = s.printFlag;
        vla.fenceCheck = s.fenceCheck;
        vla.insideCheck = s.insideCheck;
        vla.secondNumber = s.secondNumber;
        vla.thirdNumber = s.thirdNumber;
        if (s.printFlag || s.fenceCheck || s.insideCheck || s.secondNumber || s.thirdNumber) {
          vla.verbose = 1;
        }
      }
    }
    vla.minimumLevel = minimumLevel;
    if (minimumLevel > vla.debugLevel) {
      // Only three levels exist; a larger minimum asks for the highest.
      vla.debugLevel = std::min(minimumLevel, static_cast<int>(DbgLvl_Xref));
    }
    if (vla.debugLevel != DbgLvl_None) {
      vla.verbose = 1;
    }
    vla.checker = VlaCheckerPresent() ? 1 : 0;
    VlaInitTables(vla.debugLevel, stream ? stream : stdout, vla.fenceCheck, vla.insideCheck);
    VlaInitU2(vla.context);
  }
  if (!vla.verbose) {
    return;
  }
  const int32_t n = vla.initCount;
  vlaBump(vla.initCount);
  if (n >= 2) {
    writeBoth("    %9d  calls to velmo_alloc_init\n", vla.initCount);
  } else {
    writeBoth(" \n    VELMO Memory Allocation Subsystem  debug\n");
    writeBoth("        %d : %d %d %d %d %d %d\n", vla.minimumLevel, vla.debugLevel, vla.printFlag,
              vla.fenceCheck, vla.insideCheck, vla.secondNumber, vla.thirdNumber);
    writeBoth("    %d  Debug Level  %s\n", vla.debugLevel, kLevelNames[vla.debugLevel]);
    writeBoth("    %d  Print Alloc/Free\n", vla.printFlag);
    writeBoth("    %d  Check fences during each alloc\n", vla.fenceCheck);
    writeBoth("    %d  Check alloc inside all other allocs\n", vla.insideCheck);
    writeBoth(" \n");
  }
  std::fflush(nullptr);
}

namespace {

// Keeps the busy flag's stores where they are written: a host may ask for it
// from a signal handler, and with the level-0 path inline nothing else would
// stop the compiler from merging the two stores into one.
inline void keepBusyStore() { asm volatile("" ::: "memory"); }

// True when a call can take the level-0 path straight: configured, no
// checking, no listing rows, no memory checker to tell.
inline bool plainLevel0() {
  return vla.enabled != 0 && vla.debugLevel == DbgLvl_None && vla.printFlag == 0 &&
         vla.checker == 0;
}

// True when a call can take the level-1 path straight: configured, checking
// without identifier statistics, no listing rows.
inline bool plainLevel1() {
  return vla.enabled != 0 && vla.debugLevel == DbgLvl_Check && vla.printFlag == 0;
}

// True when a call can take the level-2 path straight: configured, checking
// with identifier statistics, no listing rows.
inline bool plainLevel2() {
  return vla.enabled != 0 && vla.debugLevel == DbgLvl_Xref && vla.printFlag == 0;
}

// velmo_malloc at level 0 without listing rows when the arena part alone
// cannot serve it: a large request, an empty arena, a limit, a size of 0.
__attribute__((noinline)) void* mallocLevel0(uint32_t size) {
  vla.busy = 1;
  vla.started = 1;
  keepBusyStore();
  void* block = VlaAllocLevel0(size);
  keepBusyStore();
  vla.busy = 0;
  return block;
}

// velmo_malloc at level 1 or (xref) 2 without listing rows: what the
// general routine does there, without its layers (at level 1 the name
// handle is already 0).
template <bool xref>
__attribute__((noinline)) void* mallocChecked(uint32_t size, const char* identifier,
                                              int memoryClass) {
  vla.busy = 1;
  vla.started = 1;
  vlaBump(vla.mallocCalls);
  int error = 0;
  void* block = VlaAllocCheckedBlock(size, memoryClass, &error);
  if constexpr (xref) {
    if (block) {
      setHandle(block, VlaAccumIdStats(0, static_cast<int32_t>(size), identifier,
                                       vlaClassOf(memoryClass)));
    }
  }
  if (__builtin_expect(error != 0, 0)) {
    VlaReportError(error, identifier, kRtnMalloc, nullptr);
  }
  vla.busy = 0;
  return block;
}

// velmo_free at level 1 or (xref) 2 without listing rows, for a pointer
// that is not null.
template <bool xref>
__attribute__((noinline)) void freeChecked(void* block) {
  vla.busy = 1;
  vla.started = 1;
  vlaBump(vla.freeCalls);
  vlaHeaderView view;
  const int code = VlaFreeCheckedBlock(block, &view);
  const char* name = nullptr;
  if constexpr (xref) {
    name = VlaNameOf(view.handle);
    // A damaged trail tag still releases the block (as in freeEveryLevel).
    if (code == 0 || code == kErrOverwriteBeyond) {
      VlaAccumIdStats(3, vlaWrap(-int64_t{view.userSize}), name, view.memoryClass);
    }
  }
  if (__builtin_expect(code != 0, 0)) {
    VlaReportError(code, name, kRtnFree, block);
  }
  vla.busy = 0;
}

__attribute__((noinline)) void* mallocEveryLevel(uint32_t size, const char* identifier,
                                                 int memoryClass) {
  vla.busy = 1;
  vla.started = 1;
  void* block;
  if (!vla.enabled) {
    block = vla.runtimeMalloc(size);
    vla.lastRequestSize = size;
  } else if (vla.debugLevel == DbgLvl_None) {
    int error = 0;
    block = VlaAllocBlock(size, memoryClass, &error);
  } else {
    vlaBump(vla.mallocCalls);
    block = allocTracked(size, identifier, memoryClass, 0, kRtnMalloc);
  }
  if (__builtin_expect(vla.printFlag, 0)) {
    vlalcprinta(block, vla.lastRequestSize, 0, identifier);
  }
  vla.busy = 0;
  return block;
}

__attribute__((noinline)) void freeEveryLevel(void* block) {
  vla.busy = 1;
  vla.started = 1;
  const char* listed = "velmo_free";
  vla.lastReleasedSize = 0;
  if (!vla.enabled) {
    std::free(block);
  } else if (vla.debugLevel == DbgLvl_None) {
    if (block) {
      VlaFreeBlock(block);
    }
  } else {
    vlaBump(vla.freeCalls);
    if (block) {
      // The header is read only for a block the table knows (or a released
      // arena element); anything else is reported without being touched.
      // The release leaves what it read of the header in the view, whose
      // name field is always empty at level 1.
      vlaHeaderView view;
      const int code = VlaFreeCheckedBlock(block, &view);
      const char* name = nameOfBlock(view);
      listed = name;
      // A damaged trail tag still releases the block, so its bytes leave the
      // identifier too; otherwise the usage rows would keep them for good.
      const bool released = code == 0 || code == kErrOverwriteBeyond;
      if (released && vla.debugLevel == DbgLvl_Xref) {
        VlaAccumIdStats(3, vlaWrap(-int64_t{view.userSize}), name, view.memoryClass);
      }
      if (code != 0) {
        VlaReportError(code, name, kRtnFree, block);
      }
    }
  }
  if (__builtin_expect(vla.printFlag, 0)) {
    vlalcprinta(block, vla.lastReleasedSize, 3, listed);
  }
  vla.busy = 0;
}

}  // namespace

// The level-0 calls without listing rows, which is how the generator's
// containers run by default, take the inline path; every other call goes
// through the general routine, which does the same for them.
void* velmo_malloc(uint32_t size, const char* identifier, int memoryClass) {
  if (__builtin_expect(plainLevel0(), 1)) {
    // A free arena element is taken here, with nothing called, so that this
    // path needs no stack frame; everything else is a tail call.
    vla.busy = 1;
    vla.started = 1;
    keepBusyStore();
    void* block = VlaPopLevel0(size);
    keepBusyStore();
    if (__builtin_expect(block != nullptr, 1)) {
      vla.busy = 0;
      return block;
    }
    return mallocLevel0(size);
  }
  if (plainLevel1()) {
    return mallocChecked<false>(size, identifier, memoryClass);
  }
  if (plainLevel2()) {
    return mallocChecked<true>(size, identifier, memoryClass);
  }
  return mallocEveryLevel(size, identifier, memoryClass);
}

void* velmo_calloc(uint32_t count, uint32_t size, const char* identifier, int memoryClass) {
  vla.busy = 1;
  vla.started = 1;
  void* block = nullptr;
  // A product that does not fit 32 bits would hand out fewer bytes than
  // asked for; it is refused instead, as the C library's calloc refuses it.
  const uint64_t product = uint64_t{count} * size;
  const bool fits = product <= UINT32_MAX;
  if (!vla.enabled) {
    block = std::calloc(count, size);
    vla.lastRequestSize = size;
  } else if (vla.debugLevel == DbgLvl_None) {
    if (fits) {
      int error = 0;
      block = VlaAllocBlock(static_cast<uint32_t>(product), memoryClass, &error);
    }
  } else {
    vlaBump(vla.callocCalls);
    if (fits) {
      block = allocTracked(static_cast<uint32_t>(product), identifier, memoryClass, 1, kRtnCalloc);
    }
  }
  if (block && vla.enabled) {
    std::memset(block, 0, static_cast<size_t>(product));
  }
  if (vla.printFlag) {
    vlalcprinta(block, vla.lastRequestSize, 1, identifier);
  }
  vla.busy = 0;
  return block;
}

void velmo_free(void* block) {
  if (__builtin_expect(plainLevel0() && block != nullptr, 1)) {
    vla.busy = 1;
    vla.started = 1;
    keepBusyStore();
    VlaFreeLevel0(block);
    keepBusyStore();
    vla.busy = 0;
    return;
  }
  if (plainLevel1() && block != nullptr) {
    freeChecked<false>(block);
    return;
  }
  if (plainLevel2() && block != nullptr) {
    freeChecked<true>(block);
    return;
  }
  freeEveryLevel(block);
}

void* velmo_realloc(void* block, uint32_t size, const char* identifier, int memoryClass) {
  vla.busy = 1;
  vla.started = 1;
  void* result = nullptr;
  vla.lastRequestSize = size;
  if (!vla.enabled) {
    if (vla.printFlag) {
      vlalcprinta(block, 0, 11, identifier);
    }
    result = block ? vla.runtimeRealloc(block, size) : vla.runtimeMalloc(size);
  } else if (vla.debugLevel == DbgLvl_None) {
    int error = 0;
    if (!block) {
      result = VlaAllocBlock(size, memoryClass, &error);
    } else {
      bool keepOld = false;
      if (size != 0) {
        result = VlaAllocBlock(size, memoryClass, &error);
        if (result) {
          std::memcpy(result, block, std::min(size, headerSize(block)));
        } else {
          keepOld = true;
        }
      }
      if (!keepOld) {
        VlaFreeBlock(block);
        if (vla.printFlag) {
          vlalcprinta(block, vla.lastReleasedSize, 11, identifier);
        }
      }
    }
  } else {
    vlaBump(vla.reallocCalls);
    if (!block) {
      result = allocTracked(size, identifier, memoryClass, 2, kRtnRealloc);
    } else {
      vlaHeaderView view;
      const vlaBlockState state = VlaClassifyBlock(block, &view);
      if (state != vlaBlockState::live) {
        refuseResize(state, identifier, block);
      } else {
        const char* oldName = nameOfBlock(view);
        const int32_t difference = vlaWrap(int64_t{size} - view.userSize);
        const bool xref = vla.debugLevel == DbgLvl_Xref;
        if (size == 0) {
          if (xref) {
            VlaAccumIdStats(2, difference, oldName, view.memoryClass);
          }
          releaseResized(block, identifier);
        } else {
          int error = 0;
          result = VlaAllocBlock(size, view.memoryClass, &error);
          if (!result) {
            if (error != 0) {
              VlaReportError(error, identifier, kRtnRealloc, block);
            }
          } else {
            std::memcpy(result, block, std::min(size, view.userSize));
            releaseResized(block, identifier);
            setHandle(result, xref ? VlaAccumIdStats(2, difference, oldName, view.memoryClass) : 0);
          }
        }
      }
    }
  }
  if (vla.printFlag) {
    vlalcprinta(result, vla.lastRequestSize, 2, identifier);
  }
  vla.busy = 0;
  return result;
}

void* velmo_osrealloc(void* block) {
  vla.busy = 1;
  vla.started = 1;
  void* result = nullptr;
  vla.lastRequestSize = 0;
  const char* listed = "velmo_osrealloc";
  if (!vla.enabled) {
    if (vla.printFlag) {
      vlalcprinta(block, 0, 11, listed);
    }
    result = block;
  } else if (vla.debugLevel == DbgLvl_None) {
    if (block) {
      const uint32_t size = headerSize(block);
      vla.lastRequestSize = size;
      result = vla.runtimeMalloc(size);
      if (result) {
        std::memcpy(result, block, size);
        VlaFreeBlock(block);
        if (vla.printFlag) {
          vlalcprinta(block, vla.lastReleasedSize, 11, listed);
        }
      }
    }
  } else {
    vlaBump(vla.reallocCalls);
    if (block) {
      vlaHeaderView view;
      const vlaBlockState state = VlaClassifyBlock(block, &view);
      const char* name = nameOfBlock(view);
      if (state != vlaBlockState::live) {
        refuseResize(state, name, block);
      } else {
        listed = name;
        vla.lastRequestSize = view.userSize;
        result = vla.runtimeMalloc(view.userSize);
        if (result) {
          std::memcpy(result, block, view.userSize);
          releaseResized(block, name);
        }
      }
    }
  }
  if (vla.printFlag) {
    vlalcprinta(result, vla.lastRequestSize, 2, listed);
  }
  vla.busy = 0;
  return result;
}

int velmo_grow_array(void** array, int32_t* count, uint32_t elementSize, uint32_t more,
                     const char* identifier, int memoryClass) {
  if (!array || !count || *count < 0) {
    return 1;
  }
  const uint64_t bytes = (uint64_t{static_cast<uint32_t>(*count)} + more) * elementSize;
  if (bytes > UINT32_MAX || uint64_t{static_cast<uint32_t>(*count)} + more > INT32_MAX) {
    return 1;
  }
  void* grown = *array ? velmo_realloc(*array, static_cast<uint32_t>(bytes), identifier, memoryClass)
                       : velmo_malloc(static_cast<uint32_t>(bytes), identifier, memoryClass);
  if (!grown) {
    return 1;
  }
  *array = grown;
  *count = static_cast<int32_t>(*count + more);
  return 0;
}
