// The generator's container pattern, built and destroyed whole: lists of
// short lines, lists of object pointers, maps of names to texts and sets of
// names, from 10^3 to 10^6 nodes. Each pattern runs twice, once with the
// standard allocator ("std/...") and once through the tracked allocator's
// adapters ("velmo/..."); which allocator serves the standard side (glibc,
// or one preloaded) and the tracked allocator's debug level are chosen per
// process by the runner (run.py), which compares the figures.
//
// The texts fit the standard string's inline buffer, so that the nodes are
// the only allocations measured: a longer text would add one C-library
// request per node to both sides alike.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <list>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "adapters/velmoContainers.h"

namespace {

/// What the generator keeps pointers to: forms, groups, handlers, atoms.
struct benchObject {
  int kind;
  int line;
  const char* name;
};

template <class T>
using stdList = std::list<T>;

/// n distinct texts of 10 characters, in a fixed shuffled order (the
/// generator meets names in source order, not sorted).
const std::vector<std::string>& textsOf(size_t n) {
  static std::map<size_t, std::vector<std::string>> cache;
  std::vector<std::string>& texts = cache[n];
  if (texts.empty()) {
    texts.reserve(n);
    char buffer[16];
    for (size_t i = 0; i < n; ++i) {
      std::snprintf(buffer, sizeof buffer, "n%09zu", i * 7919 % 1000000007);
      texts.emplace_back(buffer);
    }
    std::mt19937_64 random(n);
    std::shuffle(texts.begin(), texts.end(), random);
  }
  return texts;
}

const std::vector<benchObject>& objectsOf(size_t n) {
  static std::map<size_t, std::vector<benchObject>> cache;
  std::vector<benchObject>& objects = cache[n];
  if (objects.empty()) {
    for (size_t i = 0; i < n; ++i) {
      objects.push_back({static_cast<int>(i % 4), static_cast<int>(i), "object"});
    }
  }
  return objects;
}

/// After the timed loop: glibc defers merging the chunks of a destroyed
/// container until a later large request, which would charge the next
/// benchmark (often a small one) for this one's work; the merge is done here,
/// untimed, on every side alike.
void settle(benchmark::State& state, size_t n) {
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * n));
  malloc_trim(0);
}

template <class List>
void stringList(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto& texts = textsOf(n);
  for (auto _ : state) {
    List list;
    for (size_t i = 0; i < n; ++i) {
      list.push_back(texts[i]);
    }
    benchmark::DoNotOptimize(list.back().data());
  }
  settle(state, n);
}

template <class List>
void pointerList(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto& objects = objectsOf(n);
  for (auto _ : state) {
    List list;
    for (size_t i = 0; i < n; ++i) {
      list.push_back(&objects[i]);
    }
    benchmark::DoNotOptimize(list.back());
  }
  settle(state, n);
}

template <class Map>
void textMap(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto& texts = textsOf(n);
  for (auto _ : state) {
    Map map;
    for (size_t i = 0; i < n; ++i) {
      map.emplace(texts[i], texts[n - 1 - i]);
    }
    benchmark::DoNotOptimize(map.begin()->second.data());
  }
  settle(state, n);
}

template <class Set>
void nameSet(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  const auto& texts = textsOf(n);
  for (auto _ : state) {
    Set set;
    for (size_t i = 0; i < n; ++i) {
      set.insert(texts[i]);
    }
    benchmark::DoNotOptimize(set.begin()->data());
  }
  settle(state, n);
}

/// The texts (or the objects) alone, without a container: the runner's
/// memory pass measures each container's peak above the one of what it is
/// built from.
void setupTexts(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  benchmark::DoNotOptimize(textsOf(n).data());
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
  }
}

void setupObjects(benchmark::State& state) {
  const auto n = static_cast<size_t>(state.range(0));
  benchmark::DoNotOptimize(objectsOf(n).data());
  for (auto _ : state) {
    benchmark::DoNotOptimize(n);
  }
}

using stdTextMap = std::map<std::string, std::string>;
using velmoPointerList = velmoList<const benchObject*>;
using stdPointerList = std::list<const benchObject*>;

void sizes(benchmark::internal::Benchmark* b) {
  b->RangeMultiplier(10)->Range(1000, 1000000)->Unit(benchmark::kMicrosecond);
}

}  // namespace

// The names are "<allocator>/<pattern>/<nodes>"; the runner groups the
// patterns into list nodes (served by the arenas at level 0) and map and
// set nodes (larger than the arenas' threshold, so served by the C library).
BENCHMARK(stringList<stdList<std::string>>)->Name("std/stringList")->Apply(sizes);
BENCHMARK(stringList<velmoStringList>)->Name("velmo/stringList")->Apply(sizes);
BENCHMARK(pointerList<stdPointerList>)->Name("std/pointerList")->Apply(sizes);
BENCHMARK(pointerList<velmoPointerList>)->Name("velmo/pointerList")->Apply(sizes);
BENCHMARK(textMap<stdTextMap>)->Name("std/textMap")->Apply(sizes);
BENCHMARK(textMap<velmoTextMap>)->Name("velmo/textMap")->Apply(sizes);
BENCHMARK(nameSet<std::set<std::string>>)->Name("std/nameSet")->Apply(sizes);
BENCHMARK(nameSet<velmoSet<std::string>>)->Name("velmo/nameSet")->Apply(sizes);

BENCHMARK(setupTexts)->Name("setup/texts")->Apply(sizes);
BENCHMARK(setupObjects)->Name("setup/objects")->Apply(sizes);

BENCHMARK_MAIN();
