// Where the bytes of runText live.
#include "generator/text/runText.h"

#include <cstdint>
#include <cstring>
#include <new>
#include <vector>

#include "adapters/calRunArena.h"

namespace {

// The texts of objects made outside a generator run (tests, tools): kept in
// blocks of ordinary memory until the process ends, since nothing says when
// the last such object is gone.
class processTexts {
 public:
  char* take(std::size_t size) {
    if (size > kBlockBytes / 4) {
      blocks_.push_back(new char[size]);
      return blocks_.back();
    }
    if (static_cast<std::size_t>(end_ - next_) < size) {
      blocks_.push_back(new char[kBlockBytes]);
      next_ = blocks_.back();
      end_ = next_ + kBlockBytes;
    }
    char* at = next_;
    next_ += size;
    return at;
  }

 private:
  static constexpr std::size_t kBlockBytes = 64 * 1024;
  std::vector<char*> blocks_;  // kept: reachable until the process ends
  char* next_ = nullptr;
  char* end_ = nullptr;
};

processTexts& textsOutsideRuns() {
  static processTexts* texts = new processTexts();  // never destroyed: see above
  return *texts;
}

// Room for size bytes outside a run, kept out of the callers.
[[gnu::noinline]] char* textBytesOutsideRuns(std::size_t size) {
  // Rounded as the arena rounds: a text made here may be given back to an
  // arena, whose lists hand out blocks of the rounded size.
  return textsOutsideRuns().take(calRunArena::roundedText(size));
}

[[noreturn, gnu::noinline]] void refuseText() {
  throw std::bad_alloc();
}

// Room for size bytes in the memory of the run (see runText).
inline char* keptTextBytes(std::size_t size) {
  if (calRunArena* arena = calRunArena::current()) {
    char* at = arena->allocateText(size);
    if (at == nullptr) {
      refuseText();
    }
    return at;
  }
  return textBytesOutsideRuns(size);
}

// Copies size bytes, from width up to twice width, as two overlapping
// loads and stores of width bytes.
template <class Word>
inline void copyOverlapping(char* to, const char* from, std::size_t size) {
  Word head;
  Word tail;
  std::memcpy(&head, from, sizeof head);
  std::memcpy(&tail, from + size - sizeof tail, sizeof tail);
  std::memcpy(to, &head, sizeof head);
  std::memcpy(to + size - sizeof tail, &tail, sizeof tail);
}

// memcpy for the few bytes of a name or its prefix, without a call.
inline void copyBytes(char* to, const char* from, std::size_t size) {
  if (size >= 8 && size <= 16) {
    copyOverlapping<std::uint64_t>(to, from, size);
  } else if (size >= 4 && size < 8) {
    copyOverlapping<std::uint32_t>(to, from, size);
  } else if (size < 4) {
    for (std::size_t i = 0; i < size; ++i) {
      to[i] = from[i];
    }
  } else {
    std::memcpy(to, from, size);
  }
}

}  // namespace

inline char* runText::newBytes(std::size_t size, std::size_t room) {
  constexpr std::size_t kMost = kLongForm - 1;  // the longest text of the long form
  if (size > kMost || room > kMost - size) {
    refuseText();
  }
  const std::size_t shortBlock = calRunArena::roundedText(kWordBytes + size + room);
  if (size <= kMostShortLength && shortBlock - kWordBytes - size <= kMostShortRoom) {
    char* at = keptTextBytes(shortBlock) + kWordBytes;
    const auto word =
        static_cast<std::uint32_t>(size | ((shortBlock - kWordBytes - size) << kRoomShift));
    std::memcpy(at - kWordBytes, &word, sizeof word);
    return at;
  }
  const std::size_t block = calRunArena::roundedText(2 * kWordBytes + size + room);
  char* at = keptTextBytes(block) + 2 * kWordBytes;
  const auto capacity = static_cast<std::uint32_t>(block - 2 * kWordBytes);
  const auto word = static_cast<std::uint32_t>(size) | kLongForm;
  std::memcpy(at - 2 * kWordBytes, &capacity, sizeof capacity);
  std::memcpy(at - kWordBytes, &word, sizeof word);
  return at;
}

inline bool runText::overwrite(std::string_view text) const {
  if (!fits(text.size())) {
    return false;
  }
  std::memmove(const_cast<char*>(data_), text.data(), text.size());
  setSize(text.size());
  return true;
}

bool runText::shortenInPlace(std::string_view text) const {
  return data_ != nullptr && !text.empty() && text.size() <= size() && overwrite(text);
}

void runText::setSize(std::size_t size) const {
  std::uint32_t word;
  if ((headerWord() & kLongForm) != 0) {
    word = static_cast<std::uint32_t>(size) | kLongForm;
  } else {
    word = static_cast<std::uint32_t>(size | ((capacity() - size) << kRoomShift));
  }
  std::memcpy(const_cast<char*>(data_) - kWordBytes, &word, sizeof word);
}

runText runText::joined(std::initializer_list<std::string_view> parts) {
  std::size_t size = 0;
  for (std::string_view part : parts) {
    size += part.size();
  }
  runText text;
  if (size == 0) {
    return text;
  }
  char* at = newBytes(size);
  text.data_ = at;
  for (std::string_view part : parts) {
    if (!part.empty()) {  // an empty runText has no bytes at all
      std::memcpy(at, part.data(), part.size());
      at += part.size();
    }
  }
  return text;
}

void runText::assign(std::string_view text) {
  // A text that fits the block held takes it (a shortened or renamed name
  // mostly does), as a string keeps its buffer.
  const std::size_t size = text.size();
  if (data_ != nullptr && size != 0 && overwrite(text)) {
    return;
  }
  char* at = nullptr;
  if (size != 0) {
    at = newBytes(size);
    copyBytes(at, text.data(), size);
  }
  release();
  data_ = at;
}

runText runText::withRoom(std::string_view text, std::size_t room) {
  runText made;
  if (!text.empty()) {
    char* at = newBytes(text.size(), room);
    std::memcpy(at, text.data(), text.size());
    made.data_ = at;
  }
  return made;
}

runText runText::growing(std::string_view text) {
  return withRoom(text, growthRoom::current());
}

void runText::insert(std::size_t position, std::string_view a, std::string_view b) {
  const std::size_t added = a.size() + b.size();
  if (data_ != nullptr) {
    const std::uint32_t word = headerWord();
    const std::size_t oldSize = word & kMostShortLength;
    if ((word & kLongForm) == 0 && added <= (word >> kRoomShift) &&
        oldSize + added <= kMostShortLength) {
      // The short form with room enough, the common case of a name read
      // with room for its prefixes: the length grows by what the room loses.
      char* at = const_cast<char*>(data_);
      if (position != oldSize) {
        std::memmove(at + position + added, at + position, oldSize - position);
      }
      copyBytes(at + position, a.data(), a.size());
      copyBytes(at + position + a.size(), b.data(), b.size());
      const auto grown = static_cast<std::uint32_t>(word + added - (added << kRoomShift));
      std::memcpy(at - kWordBytes, &grown, sizeof grown);
      return;
    }
  }
  if (added != 0) {
    insertElsewhere(position, a, b);
  }
}

// Out of line, so that insert's common case saves no registers.
[[gnu::noinline]] void runText::insertElsewhere(std::size_t position, std::string_view a,
                                                std::string_view b) {
  const std::size_t oldSize = size();
  const std::size_t added = a.size() + b.size();
  const std::size_t newSize = oldSize + added;
  char* at;
  if (data_ != nullptr && fits(newSize)) {
    // The same block: what follows the position moves up, the length grows.
    at = const_cast<char*>(data_);
    std::memmove(at + position + added, at + position, oldSize - position);
    setSize(newSize);
  } else {
    at = newBytes(newSize);
    copyBytes(at, data_, position);
    copyBytes(at + position + added, data_ + position, oldSize - position);
    release();
    data_ = at;
  }
  copyBytes(at + position, a.data(), a.size());
  copyBytes(at + position + a.size(), b.data(), b.size());
}

void runText::release() noexcept {
  // A text of the process store given back during a run joins the run's
  // lists: the store keeps its blocks until the process ends.
  if (data_ != nullptr) {
    if (calRunArena* arena = calRunArena::current()) {
      const std::size_t header = headerBytes();
      arena->releaseText(const_cast<char*>(data_) - header, header + capacity());
    }
    data_ = nullptr;
  }
}
