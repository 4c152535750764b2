// A text held by the generator's objects: a name, a class text or a field
// value. Its bytes live in the memory of the run (the run's arena, or a
// store kept until the process ends when no run is in progress), and each
// runText owns its own: a copy copies the bytes, a text no longer than the
// one held is written over its bytes, and replacing a text by a longer one
// or dropping it gives its bytes back to the run's list of free texts. It is 8
// bytes and costs no block of the C library, where a std::string costs 32
// bytes and a block for every text over 15 characters.
#ifndef FENDRO_GENERATOR_TEXT_RUNTEXT_H_
#define FENDRO_GENERATOR_TEXT_RUNTEXT_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <string_view>

class runText {
 public:
  runText() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): a text is made from any text
  runText(std::string_view text) { assign(text); }
  runText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }
  runText(const runText& other) { assign(other.view()); }
  runText& operator=(const runText& other) {
    if (this != &other) {
      assign(other.view());
    }
    return *this;
  }
  runText(runText&& other) noexcept : data_(other.data_) { other.data_ = nullptr; }
  runText& operator=(runText&& other) noexcept {
    if (this != &other) {
      release();
      data_ = other.data_;
      other.data_ = nullptr;
    }
    return *this;
  }
  ~runText() { release(); }

  /// Copies the text into new bytes without giving back the old ones: for
  /// the move of a live text out of chunks about to go back
  /// (calRunArena::beginMovingOldTexts).
  void renew();

  /// The parts one after the other, copied once into a text of their joint
  /// size (no text is built on the way).
  static runText joined(std::initializer_list<std::string_view> parts);

  // NOLINTNEXTLINE(google-explicit-constructor): read wherever a view is
  operator std::string_view() const { return view(); }
  std::string_view view() const { return {data_, size()}; }
  /// A copy, for the operations that hand out their own text.
  std::string str() const { return std::string(view()); }

  const char* data() const { return data_; }
  std::size_t size() const {
    if (data_ == nullptr) {
      return 0;
    }
    std::uint32_t size;
    std::memcpy(&size, data_ - kHeaderBytes, sizeof size);
    return size;
  }
  bool empty() const { return data_ == nullptr; }
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const runText& a, const runText& b) { return a.view() == b.view(); }
  friend bool operator==(const runText& a, std::string_view b) { return a.view() == b; }

 private:
  /// The length stands in front of the bytes, so that a text is one
  /// pointer: an empty text has no bytes (null), every other one has at
  /// least one.
  static constexpr std::size_t kHeaderBytes = sizeof(std::uint32_t);

  /// Room for a text of size bytes, its length written in front; the
  /// bytes themselves are the caller's to fill.
  static char* newBytes(std::size_t size);
  /// Writes the text over the bytes held when it is no longer; else copies
  /// it into new bytes, then gives back the old ones (the text may be a
  /// part of them).
  void assign(std::string_view text);
  void release() noexcept;

  const char* data_ = nullptr;
};

#endif  // FENDRO_GENERATOR_TEXT_RUNTEXT_H_
