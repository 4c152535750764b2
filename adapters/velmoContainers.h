// The container types of the generator: every node of these lists, maps and
// sets, and every array of the vectors, is obtained from the tracked
// allocator through its own adapter.
#ifndef FENDRO_ADAPTERS_VELMOCONTAINERS_H_
#define FENDRO_ADAPTERS_VELMOCONTAINERS_H_

#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "adapters/calNodeAllocator.h"

template <class T>
using velmoList = std::list<T, calNodeAllocator<T>>;

template <class K, class V>
using velmoMap = std::map<K, V, std::less<K>, calNodeAllocator<std::pair<const K, V>>>;

template <class T>
using velmoSet = std::set<T, std::less<T>, calNodeAllocator<T>>;

/// For the working tables of the steps that index many names: one block per
/// array instead of a node per entry, from the same allocator.
template <class T>
using velmoVector = std::vector<T, calNodeAllocator<T, false>>;

using velmoStringList = velmoList<std::string>;
using velmoTextMap = velmoMap<std::string, std::string>;

#endif  // FENDRO_ADAPTERS_VELMOCONTAINERS_H_
