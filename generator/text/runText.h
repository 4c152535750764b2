// A text held by the generator's objects: a name, a class text or a field
// value. Its bytes are copied once into the memory of the run (the run's
// arena, or a store kept until the process ends when no run is in progress)
// and never change: assigning a new text copies the new bytes and points
// there, so copies of a runText share their bytes and none of them is ever
// released on its own. It is as small as a view (16 bytes) and costs no
// allocation of its own, where a std::string costs 32 bytes and a block of
// the C library for every text over 15 characters.
#ifndef FENDRO_GENERATOR_TEXT_RUNTEXT_H_
#define FENDRO_GENERATOR_TEXT_RUNTEXT_H_

#include <cstddef>
#include <cstdint>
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
  runText(const runText&) = default;
  runText& operator=(const runText&) = default;

  /// The parts one after the other, copied once into a text of their joint
  /// size (no text is built on the way).
  static runText joined(std::initializer_list<std::string_view> parts);

  // NOLINTNEXTLINE(google-explicit-constructor): read wherever a view is
  operator std::string_view() const { return {data_, size_}; }
  std::string_view view() const { return {data_, size_}; }
  /// A copy, for the operations that hand out their own text.
  std::string str() const { return std::string(data_, size_); }

  const char* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const runText& a, const runText& b) { return a.view() == b.view(); }
  friend bool operator==(const runText& a, std::string_view b) { return a.view() == b; }

 private:
  void assign(std::string_view text);

  const char* data_ = nullptr;
  std::uint32_t size_ = 0;
};

/// size bytes in the memory of the run (see runText), not terminated.
char* keptTextBytes(std::size_t size);

#endif  // FENDRO_GENERATOR_TEXT_RUNTEXT_H_
