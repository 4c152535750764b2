// The container types of the generator: every node of these lists, maps and
// sets is obtained from the tracked allocator through its own adapter.
#ifndef FENDRO_ADAPTERS_VELMOCONTAINERS_H_
#define FENDRO_ADAPTERS_VELMOCONTAINERS_H_

#include <functional>
#include <list>
#include <map>
#include <set>
#include <string>
#include <utility>

#include "adapters/calNodeAllocator.h"

template <class T>
using velmoList = std::list<T, calNodeAllocator<T>>;

template <class K, class V>
using velmoMap = std::map<K, V, std::less<K>, calNodeAllocator<std::pair<const K, V>>>;

template <class T>
using velmoSet = std::set<T, std::less<T>, calNodeAllocator<T>>;

using velmoStringList = velmoList<std::string>;
using velmoTextMap = velmoMap<std::string, std::string>;

#endif  // FENDRO_ADAPTERS_VELMOCONTAINERS_H_
