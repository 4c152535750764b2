// Flat hashed tables for the steps that look up hundreds of thousands of
// names one after the other. A lookup probes one array of small slots, so a
// name costs no node of its own and a miss touches a single slot: the slots
// alone (nameSlots) for names that stand elsewhere under numbers of their
// owner's, or a table from names to values (nameTable) whose names and
// values stand in two arrays in the order of insertion. Every array comes
// from the tracked allocator.
#ifndef FENDRO_GENERATOR_RESOLVE_NAMETABLE_H_
#define FENDRO_GENERATOR_RESOLVE_NAMETABLE_H_

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>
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
  /// The head followed by as many characters of the tail as fill N.
  fixedName(std::string_view head, std::string_view tail) {
    assert(head.size() <= N && head.size() + tail.size() >= N);
    std::memcpy(chars_, head.data(), head.size());
    std::memcpy(chars_ + head.size(), tail.data(), N - head.size());
  }
  operator std::string_view() const { return std::string_view(chars_, N); }
  /// The characters, to be changed in place.
  char* data() { return chars_; }

 private:
  char chars_[N];
};

/// The hash the flat tables look names up by: sixteen bytes at a time, each
/// pair of words folded by one wide multiplication whose halves are joined
/// (a general byte hash costs some 120 instructions for a name of 40
/// characters, this one about 30), so that every bit of the result depends
/// on every byte, the low bits that pick a slot as much as the high ones
/// that check it.
inline std::uint64_t nameHash(std::string_view name) {
  constexpr std::uint64_t kFirst = 0xA0761D6478BD642FULL;
  constexpr std::uint64_t kSecond = 0xE7037ED1A0B428DBULL;
  constexpr std::uint64_t kThird = 0x8EBC6AF09C88C6E3ULL;
  auto fold = [](std::uint64_t a, std::uint64_t b) {
    const unsigned __int128 product = static_cast<unsigned __int128>(a) * b;
    return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
  };
  auto load = [](const char* from, std::size_t bytes) {
    std::uint64_t word = 0;
    std::memcpy(&word, from, bytes);
    return word;
  };
  const char* at = name.data();
  std::size_t left = name.size();
  std::uint64_t seed = kFirst ^ left;
  std::uint64_t a = 0;
  std::uint64_t b = 0;
  if (left > 16) {
    for (; left > 16; left -= 16, at += 16) {
      seed = fold(load(at, 8) ^ kSecond, load(at + 8, 8) ^ seed);
    }
    a = load(at + left - 16, 8);  // the last sixteen, overlapping
    b = load(at + left - 8, 8);
  } else if (left >= 8) {
    a = load(at, 8);
    b = load(at + left - 8, 8);
  } else if (left >= 4) {
    a = load(at, 4);
    b = load(at + left - 4, 4);
  } else if (left > 0) {
    a = static_cast<std::uint64_t>(at[0] & 0xFF) << 16 |
        static_cast<std::uint64_t>(at[left / 2] & 0xFF) << 8 | (at[left - 1] & 0xFF);
  }
  return fold(kThird ^ name.size(), fold(a ^ kSecond, b ^ seed));
}

/// The slots of a hashed table whose names stand elsewhere, each known by a
/// number below npos: 8 bytes a slot and nothing per name. Whoever holds
/// the names tells, through sameName(number), whether a number's name is
/// the one looked for. A probe touches one slot on a miss, and compares a
/// text only when the upper half of the hashes agree.
class nameSlots {
 public:
  static constexpr std::uint32_t npos = UINT32_MAX;

  /// Room for this many names, all slots free: a power of two that keeps
  /// them at most three quarters full.
  void resize(std::size_t names) {
    std::size_t slots = 16;
    while (slots / 4 * 3 < names) {
      slots *= 2;
    }
    velmoVector<slot>(slots).swap(slots_);
  }
  /// How many names fit before the slots pass three quarters full.
  std::size_t room() const { return slots_.size() / 4 * 3; }
  bool empty() const { return slots_.empty(); }

  /// Starts loading the slot where a probe by this hash begins, so that a
  /// probe soon after does not wait for it.
  void prefetch(std::uint64_t hash) const {
    if (!slots_.empty()) {
      __builtin_prefetch(&slots_[hash & mask()]);
    }
  }

  /// The slot holding a number whose name sameName accepts, and true; or
  /// the free slot where the name would go, and false.
  template <class SameName>
  std::pair<std::size_t, bool> probe(std::uint64_t hash, SameName sameName) const {
    assert(!slots_.empty());
    std::size_t at = hash & mask();
    for (; slots_[at].number != 0; at = (at + 1) & mask()) {
      const slot& s = slots_[at];
      if (s.check == checkOf(hash) && sameName(s.number - 1)) {
        return {at, true};
      }
    }
    return {at, false};
  }
  /// The number a name's slot holds.
  std::uint32_t number(std::size_t position) const { return slots_[position].number - 1; }
  /// Puts the number in the free slot that probe gave for that hash.
  void fill(std::size_t position, std::uint32_t number, std::uint64_t hash) {
    assert(slots_[position].number == 0 && number != npos);
    slots_[position] = slot{number + 1, checkOf(hash)};
  }
  /// Puts the number of a name known not to be in the table.
  void place(std::uint32_t number, std::uint64_t hash) {
    fill(probe(hash, [](std::uint32_t) { return false; }).first, number, hash);
  }

 private:
  // number is one more than the name's, 0 for a free slot; check holds the
  // upper half of the name's hash.
  struct slot {
    std::uint32_t number = 0;
    std::uint32_t check = 0;
  };

  static std::uint32_t checkOf(std::uint64_t hash) {
    return static_cast<std::uint32_t>(hash >> 32);
  }
  std::size_t mask() const { return slots_.size() - 1; }

  velmoVector<slot> slots_;
};

/// Key is the type that holds the names: std::string, a std::string_view of
/// a text that outlives the table, or a fixedName when every name has the
/// same length.
template <class Value, class Key = std::string>
class nameTable {
 public:
  /// Room for this many names without growing.
  void reserve(std::size_t names) {
    names_.reserve(names);
    values_.reserve(names);
    if (slots_.empty() || names > slots_.room()) {
      rebuild(names);
    }
  }

  std::size_t size() const { return names_.size(); }
  bool empty() const { return names_.empty(); }

  /// The hash a name is looked up by: find and insert take it when the
  /// caller has it already, and prefetch with it.
  static std::uint64_t hashOf(std::string_view name) { return nameHash(name); }

  /// Starts loading the slot where a lookup by this hash begins, so that a
  /// lookup soon after does not wait for it.
  void prefetch(std::uint64_t hash) const { slots_.prefetch(hash); }

  /// The position of the name, or npos.
  std::size_t find(std::string_view name) const { return find(name, hashOf(name)); }
  std::size_t find(std::string_view name, std::uint64_t hash) const {
    if (slots_.empty()) {
      return npos;
    }
    auto [at, found] = slots_.probe(hash, sameName(name));
    return found ? slots_.number(at) : npos;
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
    if (slots_.empty() || names_.size() + 1 > slots_.room()) {
      rebuild(names_.size() + 1);
    }
    auto [at, found] = slots_.probe(hash, sameName(std::string_view(name)));
    if (found) {
      return {slots_.number(at), false};
    }
    names_.emplace_back(std::forward<Text>(name));
    values_.push_back(std::move(value));
    slots_.fill(at, static_cast<std::uint32_t>(names_.size() - 1), hash);
    return {names_.size() - 1, true};
  }

  /// The name and the value at a position; the references stay valid until
  /// the next insertion.
  const Key& name(std::size_t position) const { return names_[position]; }
  Value& value(std::size_t position) { return values_[position]; }
  const Value& value(std::size_t position) const { return values_[position]; }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  auto sameName(std::string_view name) const {
    return [this, name](std::uint32_t number) { return std::string_view(names_[number]) == name; };
  }

  // Growing hashes the names again: tables that know their size reserve it
  // and never grow, and a hash kept per name would cost them memory for
  // nothing.
  void rebuild(std::size_t names) {
    slots_.resize(names);
    for (std::size_t index = 0; index < names_.size(); ++index) {
      slots_.place(static_cast<std::uint32_t>(index), hashOf(names_[index]));
    }
  }

  velmoVector<Key> names_;
  velmoVector<Value> values_;
  nameSlots slots_;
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
