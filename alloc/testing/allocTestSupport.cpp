// Shared pieces of the allocator's per-level tests.
#include "alloc/testing/allocTestSupport.h"

#include <cstdio>
#include <cstdlib>

namespace {

FILE* errorFile = nullptr;
long readUpTo = 0;

// One refusal state serves the whole process, because the hooks are plain functions with no object
// to carry it.
refuseRuntime::kind refusedKind;
size_t refusedBytes = 0;
int refusalsLeft = 0;
const void* refusedBlock = nullptr;

// A request uses up a refusal only after passing every filter. With count 1 and bytes 64, a
// request for 32 goes through and leaves 1, the first for 64 is refused and the next reaches the C
// library.
bool refuses(refuseRuntime::kind kind, size_t bytes, const void* block) {
  if (refusalsLeft <= 0 || kind != refusedKind) {
    return false;
  }
  if (refusedBytes != 0 && bytes != refusedBytes) {
    return false;
  }
  if (refusedBlock && block != refusedBlock) {
    return false;
  }
  --refusalsLeft;
  return true;
}

// Passes no block, so a malloc refusal set up with a non-null block never matches.
void* refusingMalloc(size_t bytes) {
  return refuses(refuseRuntime::malloc, bytes, nullptr) ? nullptr : std::malloc(bytes);
}

void* refusingRealloc(void* block, size_t bytes) {
  return refuses(refuseRuntime::realloc, bytes, block) ? nullptr : std::realloc(block, bytes);
}

}  // namespace

void configureForTest() {
  // The open file also marks the configuration as done, so later calls change nothing.
  if (!errorFile) {
    errorFile = std::tmpfile();
    ASSERT_NE(errorFile, nullptr);
    velmo_alloc_init(0, errorFile);
  }
}

std::string takeErrors() {
  std::fflush(errorFile);
  // Reading resumes where the last call ended: with 120 bytes already taken and the end now at
  // 300, the 180 between are returned.
  std::fseek(errorFile, 0, SEEK_END);
  const long end = std::ftell(errorFile);
  std::string text(static_cast<size_t>(end - readUpTo), '\0');
  std::fseek(errorFile, readUpTo, SEEK_SET);
  const size_t got = std::fread(text.data(), 1, text.size(), errorFile);
  text.resize(got);
  readUpTo = end;
  return text;
}

std::string reportText(const char* message, const char* routine, const char* identifier,
                       const void* address) {
  std::string text = "\n\n\n*** VELMO Memory Allocation Error:      ";
  text += vla.context.title;
  text += std::string("\n***     ") + message + "\n***     In Routine: " + routine;
  if (identifier) {
    text += std::string("\n***     Identifier: ") + identifier;
  }
  if (address) {
    char shown[40];
    std::snprintf(shown, sizeof shown, "%p", address);
    text += std::string("\n***     Address:    ") + shown;
  }
  return text + "\n\n\n";
}

refuseRuntime::refuseRuntime(kind which, size_t bytes, int count, const void* only) {
  refusedKind = which;
  refusedBytes = bytes;
  refusalsLeft = count;
  refusedBlock = only;
  vla.runtimeMalloc = &refusingMalloc;
  vla.runtimeRealloc = &refusingRealloc;
}

// Puts back the C library's functions, not the earlier pointers, so the end of an inner object
// also ends an outer one's refusals.
refuseRuntime::~refuseRuntime() {
  refusalsLeft = 0;
  vla.runtimeMalloc = &std::malloc;
  vla.runtimeRealloc = &std::realloc;
}

// Reaches 0 once the requested refusals have all happened.
int refuseRuntime::left() const {
  return refusalsLeft;
}
