// Long name shortening in the top-level file.
//
// Done plainly, the step renames one long name at a time and starts again
// from the first entry after each renaming. Since every new name has
// exactly 30 characters, no renaming ever makes a long name, and the names
// taken among those of 30 characters only grow; both facts let the step run
// in one ordered walk per phase with indexes, giving the same names as the
// restarting loops.
#include "generator/resolve/longNames.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <charconv>
#include <cstdint>
#include <string_view>

#include "generator/errors/uilException.h"
#include "generator/objects/uilKeyedObject.h"
#include "generator/resolve/nameSearch.h"
#include "generator/resolve/nameTable.h"

namespace {

constexpr std::size_t kHalfName = kMaxNameLength / 2;

/// A new name, held in place: it needs no allocation of its own.
using shortName = fixedName<kMaxNameLength>;

// What the walks over long names work out a few names ahead of each: its
// short candidate with that candidate's hash, and the hash of the long name.
struct preparedName {
  shortName candidate;
  std::uint64_t candidateHash;
  std::uint64_t oldNameHash;
};

bool isLong(std::string_view name) {
  return name.size() > kMaxNameLength;
}

// The first kHalfName characters of a long name followed by its last ones.
shortName shortened(std::string_view longName) {
  char chars[kMaxNameLength];
  longName.copy(chars, kHalfName);
  longName.copy(chars + kHalfName, kHalfName, longName.size() - kHalfName);
  return shortName(std::string_view(chars, kMaxNameLength));
}

// The candidate with its last characters replaced by the decimal digits of
// n; the length stays that of the candidate, which is longer than any n.
shortName trialName(const shortName& candidate, long n) {
  char chars[kMaxNameLength];
  std::string_view(candidate).copy(chars, kMaxNameLength);
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::copy(digits, end, chars + kMaxNameLength - (end - digits));
  return shortName(std::string_view(chars, kMaxNameLength));
}

// How far ahead of its use an item's memory starts loading: the walks over
// the long names look up tables of hundreds of thousands of slots and read
// names scattered over the tree, one random load after another. Walked in
// order, each item's loads can start while earlier items are worked on.
constexpr std::size_t kAhead = 8;

// Calls use(i, prepare(i)) for each i from 0 to count - 1 in order, with
// prepare(i) called kAhead items earlier (it reads what fetchSecond(i)
// started loading, which reads what fetchFirst(i) did, kAhead items before
// each) and kept meanwhile.
template <class Prepared, class FetchFirst, class FetchSecond, class Prepare, class Use>
void aheadOf(std::size_t count, FetchFirst fetchFirst, FetchSecond fetchSecond, Prepare prepare,
             Use use) {
  std::array<Prepared, kAhead> ready;
  for (std::size_t i = 0; i < count && i < 3 * kAhead; ++i) {
    fetchFirst(i);
  }
  for (std::size_t i = 0; i < count && i < 2 * kAhead; ++i) {
    fetchSecond(i);
  }
  for (std::size_t i = 0; i < count && i < kAhead; ++i) {
    ready[i] = prepare(i);
  }
  for (std::size_t i = 0; i < count; ++i) {
    if (i + 3 * kAhead < count) {
      fetchFirst(i + 3 * kAhead);
    }
    if (i + 2 * kAhead < count) {
      fetchSecond(i + 2 * kAhead);
    }
    const Prepared current = ready[i % kAhead];
    if (i + kAhead < count) {
      ready[i % kAhead] = prepare(i + kAhead);
    }
    use(i, current);
  }
}

// The fields of an object that long value names are carried into: whole
// (the field is the name) or inside (the name stands in the text).
template <class Visit>
void forValueNameFields(uilKeyedObject& fields, Visit visit) {
  const objectTable& table = fields.table();
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    const unsigned uses = table.fields[i].uses;
    if ((uses & (kNamesValue | kHoldsValueNames)) != 0) {
      visit(fields, i, (uses & kNamesValue) != 0);
    }
  }
}

void replaceFirst(std::string& text, std::string_view oldName, std::string_view newName) {
  std::string::size_type at = text.find(oldName);
  if (at != std::string::npos) {
    text.replace(at, oldName.size(), newName);
  }
}

bool anyStart(std::string_view, std::size_t) {
  return true;
}

// The names a new name must not take, and the new names made. Every
// candidate, and every trial made from one, has exactly kMaxNameLength
// characters, so only names of that length are ever asked about. Only long
// names lose their holders, so such a name, once taken, stays taken for the
// whole step, and stays where it is: a taken name is a view of the value's
// or object's own name, or of the new name made here. Each taken name keeps
// the number of the first trial not yet known to be taken, for when it is a
// candidate again: makeUniqueName would try the ones before it in vain.
class nameRegistry {
 public:
  /// Room for this many taken names without growing.
  explicit nameRegistry(std::size_t most) { taken_.reserve(most); }

  /// A name a value or an object holds, before any name is made.
  void noteTaken(std::string_view name) {
    if (name.size() == kMaxNameLength) {
      taken_.insert(name, 0);
    }
  }
  /// Room for this many new names, before any is made: they never move,
  /// and the taken names may refer to them.
  void reserveMade(std::size_t most) {
    made_.reserve(most);
    takenAt_.reserve(most);
  }
  /// The new name of that number now stands, for good, where the text is.
  void madeNameMoved(std::uint32_t number, std::string_view text) {
    taken_.moveName(takenAt_[number], text);
  }
  /// Gives back the new names made so far, once every one of them has moved;
  /// the numbers start again from 0.
  void releaseMade() {
    velmoVector<shortName>().swap(made_);
    velmoVector<std::uint32_t>().swap(takenAt_);
  }

  /// The candidate when no name holds it, else the first free name made by
  /// writing 0, 1, 2, ... over its last characters; the name returned (by
  /// its number, for made()) counts as taken from then on. When every trial
  /// is taken there is no name left to give: the entry would be dropped (a
  /// value) or share its name (an object), so the run stops with the name
  /// that cannot be shortened (kind is "value " or "object ").
  /// The candidate comes with its hash (hashOf).
  std::uint32_t makeUniqueName(const shortName& candidate, std::uint64_t hash, const char* kind,
                               std::string_view oldName) {
    assert(made_.size() < made_.capacity());
    made_.push_back(candidate);
    const std::uint32_t number = static_cast<std::uint32_t>(made_.size() - 1);
    auto [position, isFree] = taken_.insert(std::string_view(made_.back()), 0, hash);
    if (isFree) {
      takenAt_.push_back(static_cast<std::uint32_t>(position));
      return number;
    }
    for (long n = taken_.value(position); n <= kMaxUniqueTrial; ++n) {
      made_.back() = trialName(candidate, n);
      auto [trialPosition, trialIsFree] = taken_.insert(std::string_view(made_.back()), 0);
      if (trialIsFree) {
        taken_.value(position) = static_cast<std::int32_t>(n + 1);
        takenAt_.push_back(static_cast<std::uint32_t>(trialPosition));
        return number;
      }
    }
    made_.pop_back();
    throw uilObjectError(std::string(std::string_view(candidate)), "No unique short name left for",
                         kind + std::string(oldName));
  }

  static std::uint64_t hashOf(const shortName& candidate) { return takenTable::hashOf(candidate); }
  /// Starts loading where makeUniqueName looks the candidate up first.
  void prefetch(std::uint64_t hash) const { taken_.prefetch(hash); }

  /// A new name by its number; it stays in place for the registry's life.
  std::string_view made(std::uint32_t number) const { return made_[number]; }

 private:
  // The next trial stays within kMaxUniqueTrial.
  using takenTable = nameTable<std::int32_t, fixedNameAt<kMaxNameLength>>;
  takenTable taken_;
  velmoVector<shortName> made_;
  velmoVector<std::uint32_t> takenAt_;  // the position in taken_ of each new name
};

// What the step works on, found in one walk over each list of the file: the
// entries of the long value names, in name order, and every object, in
// order. Held in arrays, the later walks load them side by side instead of
// following one link after another.
struct longNameSites {
  velmoVector<runTextMap::iterator> longValues;
  velmoVector<uilKeyedObject*> objects;
  std::size_t longObjects = 0;
};

// The renamed values: the old name of each, a view of its entry's key, which
// holds it until the references are renamed, with the number of its new
// name in the registry; and a search over the old names, made when a text
// long enough to hold one is met.
class renameTable {
 public:
  renameTable(const nameRegistry& registry, std::size_t most) : registry_(registry) {
    newNames_.reserve(most);
  }

  /// The old name comes with its hash (hashOf).
  void add(std::string_view oldName, std::uint64_t hash, std::uint32_t newName) {
    newNames_.insert(oldName, newName, hash);
  }
  static std::uint64_t hashOf(std::string_view oldName) {
    return nameTable<std::uint32_t, std::string_view>::hashOf(oldName);
  }
  /// Starts loading where add puts the old name of that hash.
  void prefetch(std::uint64_t hash) const { newNames_.prefetch(hash); }
  bool empty() const { return newNames_.empty(); }
  /// The new name of the value of that old name, or an empty view.
  std::string_view find(std::string_view oldName) const {
    if (!isLong(oldName)) {
      return {};  // every old name is long
    }
    return find(oldName, hashOf(oldName));
  }
  /// The same for a long name with its hash (hashOf).
  std::string_view find(std::string_view oldName, std::uint64_t hash) const {
    std::size_t at = newNames_.find(oldName, hash);
    return at == newNames_.npos ? std::string_view() : registry_.made(newNames_.value(at));
  }
  /// The new name of the value added at that position (0 for the first),
  /// and its number in the registry.
  std::string_view newName(std::size_t position) const { return registry_.made(number(position)); }
  std::uint32_t number(std::size_t position) const { return newNames_.value(position); }
  /// Views of the old names: made once all names are in.
  const nameSearch& oldNames() const {
    if (oldNames_.empty()) {
      for (std::size_t at = 0; at < newNames_.size(); ++at) {
        oldNames_.insert(newNames_.name(at));
      }
    }
    return oldNames_;
  }

 private:
  const nameRegistry& registry_;
  nameTable<std::uint32_t, std::string_view> newNames_;
  mutable nameSearch oldNames_;
};

// Replaces the first occurrence of each old name of the table, in ascending
// name order, by its new name, as a call per name would. Only old names that
// occur in the text can change it, so each round takes the smallest one
// behind the last applied; the field is copied only when one occurs.
void renameInField(uilKeyedObject& object, std::size_t i, const renameTable& renames) {
  const std::string_view field = object.field(i);
  std::string_view next;
  // Old names are long: a text no longer than a new name holds none.
  if (field.size() <= kMaxNameLength ||
      !renames.oldNames().smallestIn(field, nullptr, anyStart, next)) {
    return;
  }
  std::string text(field);
  for (;;) {
    replaceFirst(text, next, renames.find(next));
    const std::string_view last = next;  // a view of the table's own text
    if (text.size() <= kMaxNameLength ||
        !renames.oldNames().smallestIn(text, &last, anyStart, next)) {
      break;
    }
  }
  object.field(i) = text;
}

// Carries each renamed value into the fields of the objects that name values:
// a field that is a renamed value's old name takes the new name, and a text
// that holds old names has the first occurrence of each replaced.
void renameValueReferences(const renameTable& renames,
                           const velmoVector<uilKeyedObject*>& objects) {
  // The hashes of the long fields that may be an old name whole.
  using prepared = std::array<std::uint64_t, kMaxKeyedFields>;
  auto prepare = [&](std::size_t at) {
    prepared hashes{};
    forValueNameFields(*objects[at], [&](uilKeyedObject& fields, std::size_t i, bool whole) {
      const std::string_view field = fields.field(i);
      if (whole && isLong(field)) {
        hashes[i] = renameTable::hashOf(field);
        renames.prefetch(hashes[i]);
      }
    });
    return hashes;
  };
  auto fetchObject = [&](std::size_t at) { __builtin_prefetch(objects[at]); };
  auto fetchFields = [&](std::size_t at) {
    forValueNameFields(*objects[at], [&](uilKeyedObject& fields, std::size_t i, bool) {
      __builtin_prefetch(fields.field(i).data());
    });
  };
  aheadOf<prepared>(objects.size(), fetchObject, fetchFields, prepare,
                    [&](std::size_t at, const prepared& hashes) {
                      forValueNameFields(
                          *objects[at], [&](uilKeyedObject& fields, std::size_t i, bool whole) {
                            if (!whole) {
                              renameInField(fields, i, renames);
                              return;
                            }
                            const std::string_view field = fields.field(i);
                            if (!isLong(field)) {
                              return;  // every old name is long
                            }
                            const std::string_view newName = renames.find(field, hashes[i]);
                            if (!newName.empty()) {
                              fields.field(i) = newName;
                            }
                          });
                    });
}

void shortenValueNames(runTextMap& values, velmoMap<std::string, valueOrigin>& origins,
                       const longNameSites& sites, nameRegistry& registry) {
  // Names are made in ascending order of the old names, as the restarting
  // walk takes them; the references only follow, so they are renamed after,
  // while the entries still hold their old names. A new name is never long
  // and never a name the table holds, so the entries then take their new
  // names, inserted where they belong; the entries still to come stay where
  // they are. Meanwhile the registry counts their names as taken.
  if (sites.longValues.empty()) {
    return;
  }
  renameTable renames(registry, sites.longValues.size());
  const auto& longValues = sites.longValues;
  using prepared = preparedName;
  auto prepare = [&](std::size_t i) {
    const std::string_view oldName = longValues[i]->first;
    prepared made{shortened(oldName), 0, renameTable::hashOf(oldName)};
    made.candidateHash = nameRegistry::hashOf(made.candidate);
    registry.prefetch(made.candidateHash);
    renames.prefetch(made.oldNameHash);
    return made;
  };
  auto fetchNode = [&](std::size_t i) { __builtin_prefetch(&*longValues[i]); };
  auto fetchName = [&](std::size_t i) { __builtin_prefetch(longValues[i]->first.data()); };
  aheadOf<prepared>(
      longValues.size(), fetchNode, fetchName, prepare, [&](std::size_t i, const prepared& ahead) {
        const std::string_view oldName = longValues[i]->first;
        const std::uint32_t newName =
            registry.makeUniqueName(ahead.candidate, ahead.candidateHash, "value ", oldName);
        renames.add(oldName, ahead.oldNameHash, newName);
        // The place it was read from goes with the value (the first of equal
        // new names wins, as for the values).
        if (origins.empty()) {
          return;
        }
        if (auto origin = origins.find(std::string(oldName)); origin != origins.end()) {
          origins.emplace(registry.made(newName), origin->second);
        }
      });
  renameValueReferences(renames, sites.objects);
  // Each entry keeps its node and text; the key's own buffer takes the new,
  // shorter name. Shortening mostly keeps the order of the names it is
  // given, so each entry goes in behind the one before it (the place behind
  // it is taken once the entry there has been taken out).
  std::size_t renamed = 0;
  auto last = values.end();
  for (std::size_t i = 0; i < sites.longValues.size(); ++i) {
    if (i + kAhead < sites.longValues.size()) {
      __builtin_prefetch(&*sites.longValues[i + kAhead]);
    }
    runTextMap::node_type node = values.extract(sites.longValues[i]);
    node.key() = renames.newName(renamed);
    last = values.insert(last == values.end() ? last : std::next(last), std::move(node));
    assert(node.empty());
    registry.madeNameMoved(renames.number(renamed++), last->first);
  }
}

// The renamed objects: the old name of each, a view of the name of the first
// object that bears it, which holds it until the objects take their new
// names, with the number of its new name in the registry.
using objectRenames = nameTable<std::uint32_t, std::string_view>;

// Carries the renamed objects into the controls of every form and group: an
// entry that is an old name takes the new one.
void renameObject(const objectRenames& newNames, const nameRegistry& registry,
                  const velmoVector<uilKeyedObject*>& objects) {
  for (uilKeyedObject* object : objects) {
    runTextList* controls = object->controls();
    if (controls == nullptr) {
      continue;
    }
    for (runText& entry : *controls) {
      if (!isLong(entry)) {
        continue;
      }
      std::size_t renamed = newNames.find(entry);
      if (renamed != newNames.npos) {
        entry = registry.made(newNames.value(renamed));
      }
    }
  }
}

void shortenObjectNames(const longNameSites& sites, nameRegistry& registry) {
  // The restarting walk renames, at the first object of each long name, all
  // objects of that name and every control entry naming it. The same comes
  // out of one walk that makes a new name at the first object of a name and
  // gives every later one the same, and of one walk over the controls at the
  // end: neither later objects nor controls have any say in the names made.
  // The objects take their new names last, so that the old names stay where
  // the table sees them.
  if (sites.longObjects == 0) {
    return;
  }
  objectRenames newNames;
  newNames.reserve(sites.longObjects);
  velmoVector<std::uint32_t> newNameOf;  // of each long-named object, in order
  newNameOf.reserve(sites.longObjects);
  const auto& objects = sites.objects;
  using prepared = preparedName;
  auto prepare = [&](std::size_t i) {
    const std::string_view oldName = objects[i]->name();
    prepared made{};
    if (isLong(oldName)) {
      made = {shortened(oldName), 0, objectRenames::hashOf(oldName)};
      made.candidateHash = nameRegistry::hashOf(made.candidate);
      registry.prefetch(made.candidateHash);
      newNames.prefetch(made.oldNameHash);
    }
    return made;
  };
  auto fetchObject = [&](std::size_t i) { __builtin_prefetch(objects[i]); };
  auto fetchName = [&](std::size_t i) { __builtin_prefetch(objects[i]->name().data()); };
  aheadOf<prepared>(
      objects.size(), fetchObject, fetchName, prepare, [&](std::size_t i, const prepared& ahead) {
        const std::string_view oldName = objects[i]->name();
        if (!isLong(oldName)) {
          return;
        }
        auto [position, isNew] = newNames.insert(oldName, 0, ahead.oldNameHash);
        if (isNew) {
          newNames.value(position) =
              registry.makeUniqueName(ahead.candidate, ahead.candidateHash, "object ", oldName);
        }
        newNameOf.push_back(newNames.value(position));
      });
  renameObject(newNames, registry, sites.objects);
  auto next = newNameOf.begin();
  for (uilKeyedObject* object : sites.objects) {
    if (isLong(object->name())) {
      object->rename(registry.made(*next++));
    }
  }
}

}  // namespace

void shortenLongNames(uilFile& file) {
  runTextMap& values = file.getValues();
  uilObjectList& objects = file.getObjects();
  // Nearly every long name claims one name; room for all of them at once
  // spares the table its growing.
  nameRegistry registry(values.size() + objects.size());
  longNameSites sites;
  sites.longValues.reserve(values.size());
  for (auto entry = values.begin(); entry != values.end(); ++entry) {
    if (isLong(entry->first)) {
      sites.longValues.push_back(entry);
    } else {
      registry.noteTaken(entry->first);
    }
  }
  sites.objects.reserve(objects.size());
  for (uilObject* object : objects) {
    uilKeyedObject& named = keyed(*object);
    sites.objects.push_back(&named);
    if (isLong(named.name())) {
      ++sites.longObjects;
    } else {
      registry.noteTaken(named.name());
    }
  }
  // A long value makes one new name, a long object at most one. The new
  // value names end in the entries' keys, the new object names in the
  // objects: each phase's are given back as it ends.
  registry.reserveMade(sites.longValues.size());
  shortenValueNames(values, file.getValueOrigins(), sites, registry);
  registry.releaseMade();
  velmoVector<runTextMap::iterator>().swap(sites.longValues);
  registry.reserveMade(sites.longObjects);
  shortenObjectNames(sites, registry);
}

std::string shortenName(const std::string& name) {
  if (!isLong(name)) {
    return name;
  }
  return std::string(std::string_view(shortened(name)));
}
