// A table from names to values, flat in memory, for the steps that look up
// hundreds of thousands of names one after the other. A lookup probes one
// array of small slots, and the names and values stand in two arrays in the
// order of insertion, so a name costs no node of its own and a miss touches
// a single slot. Every array comes from the tracked allocator.
#ifndef FENDRO_GENERATOR_RESOLVE_NAMETABLE_H_
#define FENDRO_GENERATOR_RESOLVE_NAMETABLE_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "adapters/velmoContainers.h"

/// A name of N characters held in place, for tables whose names all have
/// that length: it needs no allocation of its own.
template <std::size_t N>
class fixedName {
 public:
  /// N zero characters, to be replaced.
  fixedName() : chars_{} {}
  /// The first N characters of the text, which must have that many.
  explicit fixedName(std::string_view text) {
    assert(text.size() >= N);
    text.copy(chars_, N);
  }
  operator std::string_view() const { return std::string_view(chars_, N); }

 private:
  char chars_[N];
};

/// A name of N characters that stands elsewhere, for tables whose names all
/// have that length and are kept in place by their owners for as long as
/// the table lives: a pointer is all it holds.
template <std::size_t N>
class fixedNameAt {
 public:
  /// The text, which must have N characters and stay where it is.
  explicit fixedNameAt(std::string_view text) : at_(text.data()) { assert(text.size() == N); }
  operator std::string_view() const { return std::string_view(at_, N); }

 private:
  const char* at_;
};

/// Key is the type that holds the names: std::string, a std::string_view of
/// a text that outlives the table, or a fixedName or fixedNameAt when every
/// name has the same length.
template <class Value, class Key = std::string>
class nameTable {
 public:
  /// Room for this many names without growing.
  void reserve(std::size_t names) {
    names_.reserve(names);
    values_.reserve(names);
    if (slotsFor(names) > slots_.size()) {
      rebuild(slotsFor(names));
    }
  }

  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }

  /// The hash a name is looked up by: find and insert take it when the
  /// caller has it already, and prefetch with it.
  static std::uint64_t hashOf(std::string_view name) { return std::hash<std::string_view>{}(name); }

  /// Starts loading the slot where a lookup by this hash begins, so that a
  /// lookup soon after does not wait for it.
  void prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) {
      __builtin_prefetch(&slots_[hash & mask()]);
    }
  }

  /// The position of the name, or npos.
  std::size_t find(std::string_view name) const { return find(name, hashOf(name)); }
  std::size_t find(std::string_view name, std::uint64_t hash) const {
    if (slots_.empty()) {
      return npos;
    }
    for (std::size_t at = hash & mask(); slots_[at].position != 0; at = (at + 1) & mask()) {
      const slot& s = slots_[at];
      if (s.check == checkOf(hash) && std::string_view(names_[s.position - 1]) == name) {
        return s.position - 1;
      }
    }
    return npos;
  }

  /// The position of the name and true when it was added with the value,
  /// or the position it already had and false. The name is any text that a
  /// Key can be made from (a std::string is moved in when it can be).
  template <class Text>
  std::pair<std::size_t, bool> insert(Text&& name, Value value) {
    const std::uint64_t hash = hashOf(std::string_view(name));
    return insert(std::forward<Text>(name), std::move(value), hash);
  }
  template <class Text>
  std::pair<std::size_t, bool> insert(Text&& name, Value value, std::uint64_t hash) {
    // Full when one more name would pass three quarters of the slots (the
    // bound slotsFor keeps), a test made without counting the slots again.
    if (names_.size() + 1 > slots_.size() / 4 * 3) {
      rebuild(slotsFor(names_.size() + 1));
    }
    const std::string_view text(name);
    std::size_t at = hash & mask();
    for (; slots_[at].position != 0; at = (at + 1) & mask()) {
      const slot& s = slots_[at];
      if (s.check == checkOf(hash) && std::string_view(names_[s.position - 1]) == text) {
        return {s.position - 1, false};
      }
    }
    names_.emplace_back(std::forward<Text>(name));
    values_.push_back(std::move(value));
    slots_[at] = slot{static_cast<std::uint32_t>(names_.size()), checkOf(hash)};
    return {names_.size() - 1, true};
  }

  /// Lets the name at a position be held by another text equal to it: for a
  /// Key that refers to a text standing elsewhere, when an equal text that
  /// stays takes over from one that goes.
  void moveName(std::size_t position, std::string_view name) {
    assert(std::string_view(names_[position]) == name);
    names_[position] = Key(name);
  }

  /// The name and the value at a position; the references stay valid until
  /// the next insertion.
  const Key& name(std::size_t position) const { return names_[position]; }
  Value& value(std::size_t position) { return values_[position]; }
  const Value& value(std::size_t position) const { return values_[position]; }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  // position is one more than the name's index, 0 for a free slot; check
  // holds the upper half of the name's hash, so that a probe compares text
  // only when the hashes agree.
  struct slot {
    std::uint32_t position = 0;
    std::uint32_t check = 0;
  };

  static std::uint32_t checkOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
  }

  // A power of two that keeps the table at most three quarters full.
  static std::size_t slotsFor(std::size_t names) {
    std::size_t slots = 16;
    while (slots / 4 * 3 < names) {
      slots *= 2;
    }
    return slots;
  }

  std::size_t mask() const { return slots_.size() - 1; }

  // Growing hashes the names again: tables that know their size reserve it
  // and never grow, and a hash kept per name would cost them memory for
  // nothing.
  void rebuild(std::size_t slotCount) {
    velmoVector<slot> slots(slotCount);
    const std::size_t newMask = slotCount - 1;
    for (std::size_t index = 0; index < names_.size(); ++index) {
      const std::uint64_t hash = hashOf(names_[index]);
      std::size_t at = hash & newMask;
      while (slots[at].position != 0) {
        at = (at + 1) & newMask;
      }
      slots[at] = slot{static_cast<std::uint32_t>(index + 1), checkOf(hash)};
    }
    slots_.swap(slots);
  }

  velmoVector<Key> names_;
  velmoVector<Value> values_;
  velmoVector<slot> slots_;
};

/// A set of names held as views of texts that outlive it, flat as a
/// nameTable: a name costs no node of its own.
class viewSet {
 public:
  void reserve(std::size_t names) { table_.reserve(names); }
  void insert(std::string_view name) { table_.insert(name, true); }
  bool contains(std::string_view name) const { return table_.find(name) != table_.npos; }

 private:
  nameTable<bool, std::string_view> table_;
};

#endif  // FENDRO_GENERATOR_RESOLVE_NAMETABLE_H_
