// The allocator's configuration: the value of VELMO_MEMORY_DEBUG_LEVEL read
// into a level, flags and two numbers, and velmo_alloc_init, which sets the
// state from it once per process and writes the banner.
#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>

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
  VlaBump(vla.initCount);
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
