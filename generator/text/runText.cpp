// Where the bytes of runText live.
#include "generator/text/runText.h"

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

// Room for size bytes in the memory of the run (see runText).
char* keptTextBytes(std::size_t size) {
  if (calRunArena* arena = calRunArena::current()) {
    char* at = arena->allocateText(size);
    if (at == nullptr) {
      throw std::bad_alloc();
    }
    return at;
  }
  // Rounded as the arena rounds: a text made here may be given back to an
  // arena, whose lists hand out blocks of the rounded size.
  return textsOutsideRuns().take(calRunArena::roundedText(size));
}

}  // namespace

char* runText::newBytes(std::size_t size) {
  if (size > UINT32_MAX - kHeaderBytes) {
    throw std::bad_alloc();
  }
  char* block = keptTextBytes(kHeaderBytes + size);
  const auto length = static_cast<std::uint32_t>(size);
  std::memcpy(block, &length, sizeof length);
  return block + kHeaderBytes;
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
  if (!text.empty() && text.size() <= size()) {
    // Written over the bytes held (the text may be a part of them): a name
    // shortened where it stands takes no new bytes. Given back, they go to
    // the list of the new size, whose texts they more than hold.
    char* bytes = const_cast<char*>(data_);
    std::memmove(bytes, text.data(), text.size());
    const auto length = static_cast<std::uint32_t>(text.size());
    std::memcpy(bytes - kHeaderBytes, &length, sizeof length);
    return;
  }
  char* at = nullptr;
  if (!text.empty()) {
    at = newBytes(text.size());
    std::memcpy(at, text.data(), text.size());
  }
  release();
  data_ = at;
}

void runText::renew() {
  if (data_ != nullptr) {
    const std::string_view old = view();
    char* at = newBytes(old.size());
    std::memcpy(at, old.data(), old.size());
    data_ = at;
  }
}

void runText::release() noexcept {
  // A text of the process store given back during a run joins the run's
  // lists: the store keeps its blocks until the process ends.
  if (data_ != nullptr) {
    if (calRunArena* arena = calRunArena::current()) {
      arena->releaseText(const_cast<char*>(data_) - kHeaderBytes, kHeaderBytes + size());
    }
    data_ = nullptr;
  }
}
