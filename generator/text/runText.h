// A text held by the generator's objects: a name, a class text or a field
// value. Its bytes live in the memory of the run (the run's arena, or a
// store kept until the process ends when no run is in progress), and each
// runText owns its own: a copy copies the bytes, and replacing or dropping
// a text gives its bytes back to the run's list of free texts. It is 8
// bytes and costs no block of the C library, where a std::string costs 32
// bytes and a block for every text over 15 characters. Like a string's, its
// block may hold more than the text: a text that becomes longer or shorter
// within that room changes in place.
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
  // The same from the other kinds of text, so that a list or table of
  // runTexts takes what a list of strings would.
  // NOLINTNEXTLINE(google-explicit-constructor)
  runText(const std::string& text) { assign(text); }
  // NOLINTNEXTLINE(google-explicit-constructor)
  runText(const char* text) { assign(text); }
  runText& operator=(const std::string& text) { return *this = std::string_view(text); }
  runText& operator=(const char* text) { return *this = std::string_view(text); }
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
  ~runText() {
    if (data_ != nullptr) {
      release();
    }
  }

  /// The parts one after the other, copied once into a text of their joint
  /// size (no text is built on the way).
  static runText joined(std::initializer_list<std::string_view> parts);
  /// The text, in a block with room for at least room more bytes: for a
  /// name that is known to grow (a handler file's names take the names of
  /// the handlers above them in front).
  static runText withRoom(std::string_view text, std::size_t room);
  /// withRoom with the room of the growthRoom in force (none outside one).
  static runText growing(std::string_view text);
  /// Puts a and then b into the text at position (at most size()): in its
  /// own block when that has room, otherwise in new bytes, the old ones
  /// given back. Neither part may be a view of this text.
  void insert(std::size_t position, std::string_view a, std::string_view b = {});
  /// Writes a text no longer than this one over its bytes and returns true,
  /// or returns false and changes nothing when the block cannot hold it in
  /// its form. Only the bytes the runText owns change, not the runText: a
  /// key of an ordered table, which is const, takes a shorter name so where
  /// the new name keeps the entry's place in the order.
  bool shortenInPlace(std::string_view text) const;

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
    const std::uint32_t word = headerWord();
    return (word & kLongForm) != 0 ? word & ~kLongForm : word & kMostShortLength;
  }
  bool empty() const { return data_ == nullptr; }
  char operator[](std::size_t i) const { return data_[i]; }

  friend bool operator==(const runText& a, const runText& b) { return a.view() == b.view(); }
  friend bool operator==(const runText& a, std::string_view b) { return a.view() == b; }
  friend bool operator==(const runText& a, const std::string& b) { return a.view() == b; }
  friend bool operator==(const runText& a, const char* b) { return a.view() == b; }

 private:
  /// What stands in front of the bytes, so that a text is one pointer (an
  /// empty text has no bytes, null; every other one has at least one). The
  /// short form, one 32-bit word, holds the length in bits 0-14 and the
  /// room left behind the text in bits 15-30. The long form, for a text or
  /// room beyond those, sets bit 31 and holds the length in the other bits,
  /// with the block's whole room in a second word in front of it.
  static constexpr std::uint32_t kLongForm = 0x80000000u;
  static constexpr std::uint32_t kMostShortLength = 0x7FFFu;
  static constexpr std::uint32_t kMostShortRoom = 0xFFFFu;
  static constexpr unsigned kRoomShift = 15;
  static constexpr std::size_t kWordBytes = sizeof(std::uint32_t);

  std::uint32_t headerWord() const {
    std::uint32_t word;
    std::memcpy(&word, data_ - kWordBytes, sizeof word);
    return word;
  }
  std::size_t headerBytes() const {
    return (headerWord() & kLongForm) != 0 ? 2 * kWordBytes : kWordBytes;
  }
  /// How many bytes of text the block holds.
  std::size_t capacity() const {
    const std::uint32_t word = headerWord();
    if ((word & kLongForm) != 0) {
      std::uint32_t bytes;
      std::memcpy(&bytes, data_ - 2 * kWordBytes, sizeof bytes);
      return bytes;
    }
    return (word & kMostShortLength) + (word >> kRoomShift);
  }
  /// Whether the block can hold a text of size bytes in its form.
  bool fits(std::size_t size) const {
    const std::size_t room = capacity();
    if (size > room) {
      return false;
    }
    return (headerWord() & kLongForm) != 0 ||
           (size <= kMostShortLength && room - size <= kMostShortRoom);
  }
  /// insert where the short header's room is not enough: in the long form's
  /// room, or in new bytes.
  void insertElsewhere(std::size_t position, std::string_view a, std::string_view b);
  /// Writes the text over the bytes held when the block fits it (the text
  /// may be a part of them); false, and nothing changed, when it does not.
  bool overwrite(std::string_view text) const;
  /// Sets the length of a text whose block fits it.
  void setSize(std::size_t size) const;
  /// Bytes for a text of size bytes and at least room more, its header
  /// written in front; the bytes themselves are the caller's to fill.
  static char* newBytes(std::size_t size, std::size_t room = 0);
  /// Copies the text into new bytes, then gives back the old ones (the text
  /// may be a part of them).
  void assign(std::string_view text);
  void release() noexcept;

  const char* data_ = nullptr;
};

/// While one lives, the names read take room for this many more bytes
/// (runText::growing): the reader of a handler file knows the handler
/// names that the merge will put in front of them.
class growthRoom {
 public:
  explicit growthRoom(std::size_t bytes) : outer_(current_) { current_ = bytes; }
  ~growthRoom() { current_ = outer_; }
  growthRoom(const growthRoom&) = delete;
  growthRoom& operator=(const growthRoom&) = delete;
  static std::size_t current() { return current_; }

 private:
  static inline thread_local std::size_t current_ = 0;
  std::size_t outer_;
};

#endif  // FENDRO_GENERATOR_TEXT_RUNTEXT_H_
