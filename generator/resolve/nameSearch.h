// Hashed containers for the lookups of resolution and long names, and the
// search for names that stand inside a text. Lookups by name cost the same
// however many names a file holds, which keeps both steps linear in the
// size of the tree.
#ifndef FENDRO_GENERATOR_RESOLVE_NAMESEARCH_H_
#define FENDRO_GENERATOR_RESOLVE_NAMESEARCH_H_

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "adapters/velmoContainers.h"

/// Working tables of one step: their nodes go back as the table goes.
template <class T>
using velmoHashSet =
    std::unordered_set<T, std::hash<T>, std::equal_to<T>, calNodeAllocator<T, false>>;

template <class K, class V>
using velmoHashMap = std::unordered_map<K, V, std::hash<K>, std::equal_to<K>,
                                        calNodeAllocator<std::pair<const K, V>, false>>;

/// A set of names, held as views of texts that outlive it, that finds which
/// of them stand in a text at a given position.
class nameSearch {
 public:
  /// Names must not be added after the first search.
  void insert(std::string_view name) {
    names_.insert(name);
    lengths_.insert(name.size());
    heads_.clear();
  }
  bool empty() const { return names_.empty(); }
  bool contains(std::string_view name) const { return names_.count(name) != 0; }

  /// Finds the smallest name (byte-wise) that stands in text at a position
  /// that allowed(text, position) accepts and that is greater than *after
  /// when after is given. Returns false when there is none; found then
  /// stays as it was.
  template <class Allowed>
  bool smallestIn(std::string_view text, const std::string_view* after, Allowed allowed,
                  std::string_view& found) const {
    if (names_.empty()) {
      return false;
    }
    // Every name begins with one of the heads, its first shortest-length
    // characters; one lookup rules out most positions.
    const std::size_t shortest = *lengths_.begin();
    if (heads_.empty()) {
      for (std::string_view name : names_) {
        heads_.insert(name.substr(0, shortest));
      }
    }
    bool any = false;
    for (std::size_t start = 0; start + shortest <= text.size(); ++start) {
      if (!allowed(text, start) || heads_.count(text.substr(start, shortest)) == 0) {
        continue;
      }
      for (std::size_t length : lengths_) {
        if (length > text.size() - start) {
          break;
        }
        std::string_view piece = text.substr(start, length);
        if ((after == nullptr || piece > *after) && (!any || piece < found) && contains(piece)) {
          found = piece;
          any = true;
        }
      }
    }
    if (any) {
      found = *names_.find(found);  // a view of the stored text, not of text
    }
    return any;
  }

 private:
  velmoHashSet<std::string_view> names_;
  velmoSet<std::size_t> lengths_;                 // ascending
  mutable velmoHashSet<std::string_view> heads_;  // made by the first search
};

#endif  // FENDRO_GENERATOR_RESOLVE_NAMESEARCH_H_
