// Fuzzes the tracked allocator: the input is a program of velmo_malloc,
// velmo_calloc, velmo_realloc, velmo_osrealloc and velmo_free calls with
// fuzzed sizes, identifiers and memory classes, plus a few deliberate faults
// (a byte written past a block, a block released twice, a foreign pointer
// released, a memory limit). A model of the live blocks is kept beside the
// allocator, and after every step the totals, the address table, the block
// contents and velmo_buffer_check are held against it, and the allocator's
// tables against one another (VlaCheckTables); an error report must appear
// exactly where a fault was made, and nowhere else.
//
// The debug level is chosen once per process, so this file is built once per
// level (FUZZ_DEBUG_LEVEL 0, 1, 2: allocator_level<n>_fuzzer).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "alloc/vlaRoutines.h"
#include "fendro.h"

#ifndef FUZZ_DEBUG_LEVEL
#define FUZZ_DEBUG_LEVEL 1
#endif

namespace {

constexpr int kLevel = FUZZ_DEBUG_LEVEL;
constexpr uint32_t kOverhead = kLevel == 0 ? kLevel0Overhead : kCheckOverhead;
constexpr uint32_t kTooLarge = UINT32_MAX - kOverhead;  // sizes above this are refused
// Live user bytes kept below this, so that a run stays within the fuzzer's
// memory limit whatever the sizes.
constexpr uint64_t kLiveBudget = 48u << 20;
constexpr size_t kMaxBlocks = 512;

const char* const kIdentifiers[] = {nullptr,
                                    "Default STL VELMO Allocator",
                                    "form",
                                    "a",
                                    "an identifier longer than the thirty-two characters kept",
                                    ""};

[[noreturn]] void fail(const char* what, long detail = 0) {
  std::fprintf(stderr, "allocator fuzzer: %s (%ld)\n", what, detail);
  std::abort();
}

#define CHECK(condition, detail)  \
  do {                            \
    if (!(condition)) {           \
      fail(#condition, (detail)); \
    }                             \
  } while (0)

/// One block the program holds.
struct modelBlock {
  unsigned char* user;
  uint32_t size;
  int memoryClass;   ///< as booked (0 to 2)
  int identifier;    ///< index into kIdentifiers; booked under it at level 2
  bool fromRuntime;  ///< from velmo_osrealloc: released with free()
  unsigned char seed;
};

FILE* errorStream = nullptr;
long errorsReadUpTo = 0;

std::string takeErrors() {
  std::fflush(errorStream);
  std::fseek(errorStream, 0, SEEK_END);
  const long end = std::ftell(errorStream);
  std::string text(static_cast<size_t>(end - errorsReadUpTo), '\0');
  std::fseek(errorStream, errorsReadUpTo, SEEK_SET);
  text.resize(std::fread(text.data(), 1, text.size(), errorStream));
  errorsReadUpTo = end;
  return text;
}

size_t countOf(const std::string& text, const char* what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++n;
  }
  return n;
}

/// Reads the input as a stream of numbers; past its end everything is 0.
class program {
 public:
  program(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool more() const { return at_ < size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  uint32_t size() {
    // Mostly small (the containers' nodes), sometimes up to a megabyte,
    // rarely a value near the 32-bit end.
    const uint8_t shape = byte();
    const uint32_t low = byte() | uint32_t{byte()} << 8;
    switch (shape % 8) {
      case 0:
        return 0;
      case 1:
      case 2:
      case 3:
        return low % 80;
      case 4:
      case 5:
        return low % 4096;
      case 6:
        return (low | uint32_t{byte()} << 16) % (1u << 20);
      default:
        // So large that the block's overhead would wrap: always refused.
        return UINT32_MAX - (low % kOverhead);
    }
  }

 private:
  const uint8_t* data_;
  size_t size_;
  size_t at_ = 0;
};

// The bytes of a block that are written and checked: all of a block up to
// 64 KB, the first and last 4 KB of a larger one, so that large blocks do
// not make the fuzzer slow.
template <class visit>
void forChecked(uint32_t size, visit v) {
  constexpr uint32_t kAll = 1u << 16, kEnds = 1u << 12;
  if (size <= kAll) {
    for (uint32_t i = 0; i < size; ++i) {
      v(i);
    }
    return;
  }
  for (uint32_t i = 0; i < kEnds; ++i) {
    v(i);
    v(size - kEnds + i);
  }
}

unsigned char patternAt(const modelBlock& b, uint32_t i) {
  return static_cast<unsigned char>(b.seed + i * 7);
}

void fillPattern(const modelBlock& b) {
  forChecked(b.size, [&](uint32_t i) { b.user[i] = patternAt(b, i); });
}

// Checks the written bytes of b that lie below upTo.
void checkPattern(const modelBlock& b, uint32_t upTo) {
  forChecked(b.size, [&](uint32_t i) {
    if (i < upTo) {
      CHECK(b.user[i] == patternAt(b, i), i);
    }
  });
}

int bookedClass(int memoryClass) {
  return VlaClassOf(memoryClass);
}

class run {
 public:
  run() {
    startTotal_ = vla.currentTotal;
    startHeaders_ = vla.context.bufferHeaderBytes;
    for (int c = 0; c < 3; ++c) {
      startClass_[c] = VlaContextField(vla.context, c);
    }
    lastMaximum_ = vla.maximumTotal;
    lastTable_ = startTable_ = vla.context.tableBytes;
  }

  void step(program& p) {
    const uint8_t op = p.byte();
    const bool tracked = kLevel != DbgLvl_None;
    std::string expected;  // the one report this step must write, if any
    switch (op % 12) {
      case 0:
      case 1:
      case 2: {  // velmo_malloc
        const uint32_t size = p.size();
        const int id = p.byte() % 6;
        const int cls = static_cast<int8_t>(p.byte()) % 4;
        if (!affordable(size)) {
          return;
        }
        void* user = velmo_malloc(size, kIdentifiers[id], cls);
        if (size == 0 && tracked) {
          expected = "Attempt to allocate a zero length buffer.";
        }
        adopt(user, size, cls, id, /*zeroed=*/false);
        break;
      }
      case 3: {  // velmo_calloc
        const uint32_t count = p.byte() % 40;
        const uint32_t each = p.size();
        const int id = p.byte() % 6;
        const int cls = p.byte() % 3;
        const uint64_t product = uint64_t{count} * each;
        if (product <= UINT32_MAX && !affordable(static_cast<uint32_t>(product))) {
          return;
        }
        void* user = velmo_calloc(count, each, kIdentifiers[id], cls);
        if (product > UINT32_MAX) {
          CHECK(user == nullptr, 0);
          break;
        }
        if (product == 0 && tracked) {
          expected = "Attempt to allocate a zero length buffer.";
        }
        adopt(user, static_cast<uint32_t>(product), cls, id, /*zeroed=*/true);
        break;
      }
      case 4:
      case 5: {  // velmo_free
        if (blocks_.empty()) {
          velmo_free(nullptr);
          break;
        }
        release(pick(p), p.byte() % 4 == 0, &expected);
        break;
      }
      case 6:
      case 7: {  // velmo_realloc
        const uint32_t size = p.size();
        const int id = p.byte() % 6;
        const int cls = p.byte() % 3;
        if (blocks_.empty() || p.byte() % 8 == 0) {
          if (!affordable(size)) {
            return;
          }
          void* user = velmo_realloc(nullptr, size, kIdentifiers[id], cls);
          if (size == 0 && tracked) {
            expected = "Attempt to allocate a zero length buffer.";
          }
          adopt(user, size, cls, id, false);
          break;
        }
        const size_t i = pick(p);
        if (blocks_[i].fromRuntime || !affordable(size)) {
          return;
        }
        resize(i, size, id);
        break;
      }
      case 8: {  // velmo_osrealloc
        if (blocks_.empty()) {
          CHECK(velmo_osrealloc(nullptr) == nullptr, 0);
          break;
        }
        const size_t i = pick(p);
        if (blocks_[i].fromRuntime) {
          return;
        }
        modelBlock b = blocks_[i];
        void* copy = velmo_osrealloc(b.user);
        if (!copy) {
          break;  // the block stays as it was
        }
        forget(i);
        // The copy leaves the tracked totals, but not its identifier's
        // record: velmo_osrealloc changes no identifier statistics.
        stuck_[b.identifier][b.memoryClass] += b.size;
        b.user = static_cast<unsigned char*>(copy);
        b.fromRuntime = true;
        checkPattern(b, b.size);
        blocks_.push_back(b);
        break;
      }
      case 9: {  // a byte written just past a block, then its release
        if (!tracked || blocks_.empty()) {
          return;
        }
        const size_t i = pick(p);
        if (blocks_[i].fromRuntime) {
          return;
        }
        // Through the allocator's own access: the byte is its tag, which a
        // memory checker would stop the write to.
        unsigned char* tag = blocks_[i].user + blocks_[i].size;
        unsigned char byte;
        VlaPeek(&byte, tag, 1);
        byte ^= 0x20;
        VlaPoke(tag, &byte, 1);
        expected = "Memory Overwrite beyond the length of the buffer.";
        release(i, false, nullptr);
        break;
      }
      case 10: {  // a pointer that never came from the allocator
        if (!tracked) {
          return;
        }
        alignas(16) static unsigned char foreign[64];
        velmo_free(foreign + 16 + (p.byte() % 4) * 8);
        expected = "Attempt to free an invalid pointer.";
        break;
      }
      case 11: {  // a memory limit near the current total, or none
        const uint8_t how = p.byte();
        limited_ = how % 3 != 0;
        velmo_alloc_set_limit(limited_ ? VlaWrap(int64_t{vla.currentTotal} + how * 97) : 0);
        break;
      }
    }
    checkReports(expected);
    checkTotals();
    checkTables();
  }

  void finish() {
    velmo_alloc_set_limit(0);
    limited_ = false;
    while (!blocks_.empty()) {
      release(blocks_.size() - 1, false, nullptr);
    }
    checkReports("");
    checkTotals();
    checkTables();
    // Everything went back; only the tables may have grown.
    CHECK(vla.currentTotal - vla.context.tableBytes == startTotal_ - startTable_, vla.currentTotal);
  }

 private:
  bool affordable(uint32_t size) const {
    return blocks_.size() < kMaxBlocks && (size > kTooLarge || live_ + size <= kLiveBudget);
  }

  size_t pick(program& p) const { return (p.byte() | size_t{p.byte()} << 8) % blocks_.size(); }

  void adopt(void* user, uint32_t size, int cls, int id, bool zeroed) {
    if (size == 0 || size > kTooLarge) {
      CHECK(user == nullptr, size);
      return;
    }
    if (!user) {
      // Only a limit may refuse a request this small.
      CHECK(limited_ || vla.memoryLimit != 0, size);
      return;
    }
    auto* bytes = static_cast<unsigned char*>(user);
    if (zeroed) {
      forChecked(size, [&](uint32_t i) { CHECK(bytes[i] == 0, i); });
    } else if (kLevel != DbgLvl_None && size < kFillLimit) {
      CHECK(bytes[0] == kNewFill && bytes[size - 1] == kNewFill, size);
    }
    modelBlock b{bytes, size,  bookedClass(cls),
                 id,    false, static_cast<unsigned char>(size * 31 + id)};
    fillPattern(b);
    blocks_.push_back(b);
    live_ += size;
  }

  void forget(size_t i) {
    live_ -= blocks_[i].size;
    blocks_[i] = blocks_.back();
    blocks_.pop_back();
  }

  // Releases block i; twice when asked (levels 1 and 2), right away, so that
  // nothing has reused it in between.
  void release(size_t i, bool twice, std::string* expected) {
    const modelBlock b = blocks_[i];
    checkPattern(b, b.size);
    forget(i);
    if (b.fromRuntime) {
      std::free(b.user);
      return;
    }
    velmo_free(b.user);
    if (twice && kLevel != DbgLvl_None) {
      const int32_t before = vla.currentTotal;
      velmo_free(b.user);
      CHECK(vla.currentTotal == before, before);
      // An arena element is still the allocator's and reads as released; a
      // block the C library got back is not read again.
      const bool small = b.size + kCheckOverhead <= vla.arenaLimit;
      *expected = small ? "Attempt to free an already freed buffer."
                        : "Attempt to free an invalid pointer.";
    }
  }

  void resize(size_t i, uint32_t size, int id) {
    modelBlock b = blocks_[i];
    void* result = velmo_realloc(b.user, size, kIdentifiers[id], 0);
    if (size == 0) {
      CHECK(result == nullptr, 0);
      forget(i);
      return;
    }
    if (!result) {
      // Refused: the old block stays as it was.
      CHECK(size > kTooLarge || limited_ || vla.memoryLimit != 0, size);
      checkPattern(b, b.size);
      return;
    }
    forget(i);
    const uint32_t kept = size < b.size ? size : b.size;
    b.user = static_cast<unsigned char*>(result);
    checkPattern(b, kept);
    // The block keeps its class and (at level 2) its identifier.
    b.size = size;
    b.seed = static_cast<unsigned char>(b.seed + 1);
    fillPattern(b);
    blocks_.push_back(b);
    live_ += size;
  }

  // The allocator's own invariants of its tables, beside the model's.
  static void checkTables() {
    if (const char* broken = VlaCheckTables()) {
      fail(broken);
    }
  }

  void checkReports(const std::string& expected) {
    const std::string errors = takeErrors();
    const size_t reports = countOf(errors, "*** VELMO Memory Allocation Error:");
    if (expected.empty()) {
      if (reports != 0) {
        std::fprintf(stderr, "%s", errors.c_str());
      }
      CHECK(reports == 0, static_cast<long>(reports));
    } else {
      CHECK(reports == 1 && errors.find(expected) != std::string::npos, static_cast<long>(reports));
    }
  }

  void checkTotals() {
    CHECK(vla.maximumTotal >= lastMaximum_, vla.maximumTotal);
    CHECK(vla.maximumTotal >= vla.currentTotal, vla.currentTotal);
    lastMaximum_ = vla.maximumTotal;
    uint64_t tracked = 0;
    int64_t perClass[3] = {0, 0, 0};
    size_t count = 0;
    for (const modelBlock& b : blocks_) {
      if (!b.fromRuntime) {
        tracked += b.size;
        perClass[b.memoryClass] += b.size;
        ++count;
      }
    }
    if (kLevel == DbgLvl_None) {
      CHECK(vla.currentTotal == VlaWrap(int64_t{startTotal_} + tracked + count * kLevel0Overhead),
            vla.currentTotal);
      return;
    }
    const vlaContext& c = vla.context;
    for (int k = 0; k < 3; ++k) {
      CHECK(VlaContextField(vla.context, k) == VlaWrap(startClass_[k] + perClass[k]), k);
    }
    CHECK(c.bufferHeaderBytes == VlaWrap(startHeaders_ + int64_t{kCheckOverhead} * count),
          c.bufferHeaderBytes);
    CHECK(c.tableBytes >= lastTable_, c.tableBytes);
    lastTable_ = c.tableBytes;
    CHECK(vla.currentTotal == VlaWrap(int64_t{c.temporaryBytes} + c.permanentBytes +
                                      c.nonStandardBytes + c.bufferHeaderBytes + c.tableBytes),
          vla.currentTotal);
    // The table holds exactly the live blocks, each once, with its size.
    CHECK(vla.addrIndex.count == count, static_cast<long>(vla.addrIndex.count));
    size_t walked = 0;
    VlaNextAddr(0);
    for (uintptr_t h = VlaNextAddr(1); h != 0; h = VlaNextAddr(1)) {
      const vlaAddrEntry* entry = VlaFindEntry(h);
      CHECK(entry != nullptr, 0);
      CHECK(VlaFindAddr(h) != nullptr && VlaFindAddr(h)->header == h, 0);
      ++walked;
    }
    CHECK(walked == count, static_cast<long>(walked));
    for (const modelBlock& b : blocks_) {
      if (!b.fromRuntime) {
        const vlaAddrSlot* slot = VlaFindAddr(reinterpret_cast<uintptr_t>(b.user) - kHeaderBytes);
        CHECK(slot != nullptr && slot->userSize == b.size, b.size);
      }
    }
    // No tag is damaged where no fault was made.
    CHECK(velmo_buffer_check(nullptr, 1, 0) == 0, 0);
    if (kLevel == DbgLvl_Xref) {
      checkIdentifiers();
    }
  }

  // At level 2 every identifier's record holds the bytes of its live blocks
  // per class, on top of what it held when this input began.
  void checkIdentifiers() {
    for (int id = 0; id < 6; ++id) {
      const vlaIdRecord* record = VlaFindIdStat(kIdentifiers[id]);
      if (!record) {
        continue;
      }
      for (int k = 0; k < 3; ++k) {
        int64_t held = 0;
        for (const modelBlock& b : blocks_) {
          if (!b.fromRuntime && b.memoryClass == k && sameName(b.identifier, id)) {
            held += b.size;
          }
        }
        for (int other = 0; other < 6; ++other) {
          if (sameName(other, id)) {
            held += stuck_[other][k];
          }
        }
        const int32_t start = startBytes(id, k);
        CHECK(record->bytes[k] == VlaWrap(start + held), id * 10 + k);
      }
    }
  }

  static bool sameName(int a, int b) {
    // An empty identifier and null are booked alike only when the allocator
    // says so; compare the records they resolve to.
    return VlaFindIdStat(kIdentifiers[a]) == VlaFindIdStat(kIdentifiers[b]);
  }

 public:
  void rememberIdentifierStart() {
    for (int id = 0; id < 6; ++id) {
      for (int k = 0; k < 3; ++k) {
        const vlaIdRecord* record = VlaFindIdStat(kIdentifiers[id]);
        idStart_[id][k] = record ? record->bytes[k] : 0;
      }
    }
  }

 private:
  int32_t startBytes(int id, int k) const { return idStart_[id][k]; }

  std::vector<modelBlock> blocks_;
  uint64_t live_ = 0;
  bool limited_ = false;
  int32_t startTotal_ = 0;
  int32_t startHeaders_ = 0;
  int32_t startClass_[3] = {};
  int32_t lastMaximum_ = 0;
  int32_t lastTable_ = 0;
  int32_t startTable_ = 0;
  int32_t idStart_[6][3] = {};
  int64_t stuck_[6][3] = {};
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  setenv("VELMO_MEMORY_DEBUG_LEVEL", kLevel == 0 ? "0" : kLevel == 1 ? "1" : "2", 1);
  errorStream = std::tmpfile();
  if (!errorStream) {
    fail("no temporary file for the error reports");
  }
  velmo_alloc_init(0, errorStream);
  if (vla.debugLevel != kLevel) {
    fail("the allocator was configured before the fuzzer set its level", vla.debugLevel);
  }
  // Every identifier gets its record now, so that each input starts from
  // records that exist.
  for (const char* identifier : kIdentifiers) {
    velmo_free(velmo_malloc(8, identifier, 0));
  }
  takeErrors();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) {
    return 0;
  }
  program p(data, size);
  run r;
  r.rememberIdentifierStart();
  for (int steps = 0; p.more() && steps < 400; ++steps) {
    r.step(p);
  }
  r.finish();
  return 0;
}
