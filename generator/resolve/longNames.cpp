// Long name shortening in the top-level file.
//
// Done plainly, the step renames one long name at a time and starts again
// from the first entry after each renaming. Since every new name has
// exactly 30 characters, no renaming ever makes a long name, and the names
// taken among those of 30 characters only grow; both facts let the step run
// in one ordered walk per phase with indexes, giving the same names as the
// restarting loops.
//
// Nothing is made per name. A new name is told by the long name it comes
// from and its trial (the plain shortened name, or the number written over
// its end): 4 bytes, until it is written over the text of the old name
// wherever that stands, once nothing looks the old name up any more. The
// tables are slots alone (nameSlots), sized once, that number the names by
// where they stand: a long value by its place among the long values, an
// object by its place in the file. References mostly follow the order of
// what they name, so each is first looked for behind the last one found;
// the tables of old names are made only when that fails often.
#include "generator/resolve/longNames.h"

#include <algorithm>
#include <array>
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

/// The trial of a new name that is the plain shortened name.
constexpr std::int32_t kPlainName = -1;

// What the walks over long names work out a few names ahead of each: its
// short candidate with that candidate's hash.
struct preparedName {
  shortName candidate;
  std::uint64_t candidateHash;
};

bool isLong(std::string_view name) {
  return name.size() > kMaxNameLength;
}

// The decimal digits of n written over the last characters of a name of
// kMaxNameLength characters, which is longer than any n.
void writeTrial(char* chars, long n) {
  char digits[24];
  char* end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  std::copy(digits, end, chars + kMaxNameLength - (end - digits));
}

// The new name of a long name made with that trial: its first kHalfName
// characters followed by its last ones, with the trial's digits over the end
// unless it is the plain name.
shortName newNameOf(std::string_view longName, std::int32_t trial) {
  shortName name(std::string_view(longName.data(), kHalfName),
                 std::string_view(longName.data() + longName.size() - kHalfName, kHalfName));
  if (trial != kPlainName) {
    writeTrial(name.data(), trial);
  }
  return name;
}

// The candidate with its last characters replaced by the decimal digits of n.
shortName trialName(shortName candidate, long n) {
  writeTrial(candidate.data(), n);
  return candidate;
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
    use(i, ready[i % kAhead]);
    if (i + kAhead < count) {
      ready[i % kAhead] = prepare(i + kAhead);
    }
  }
}

// The fields of a class that long value names are carried into, by their
// index in its table: those a value name fills whole, and those it stands
// inside.
struct valueNameFields {
  const objectTable* table = nullptr;
  std::array<unsigned char, kMaxKeyedFields> whole{};
  std::array<unsigned char, kMaxKeyedFields> inside{};
  std::size_t wholeCount = 0;
  std::size_t insideCount = 0;
};

// The valueNameFields of each class met, found in its table once: a walk
// over the objects meets a handful of tables, mostly the one before again.
class valueNameFieldsOfTables {
 public:
  const valueNameFields& of(const objectTable& table) {
    if (last_ != nullptr && last_->table == &table) {
      return *last_;
    }
    for (const valueNameFields& known : known_) {
      if (known.table == &table) {
        return *(last_ = &known);
      }
    }
    valueNameFields& added = known_.emplace_back();
    added.table = &table;
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      const unsigned uses = table.fields[i].uses;
      if ((uses & kNamesValue) != 0) {
        added.whole[added.wholeCount++] = static_cast<unsigned char>(i);
      } else if ((uses & kHoldsValueNames) != 0) {
        added.inside[added.insideCount++] = static_cast<unsigned char>(i);
      }
    }
    return *(last_ = &added);
  }

 private:
  velmoList<valueNameFields> known_;  // its entries stay where they are
  const valueNameFields* last_ = nullptr;
};

void replaceFirst(std::string& text, std::string_view oldName, std::string_view newName) {
  std::string::size_type at = text.find(oldName);
  if (at != std::string::npos) {
    text.replace(at, oldName.size(), newName);
  }
}

bool anyStart(std::string_view, std::size_t) {
  return true;
}

// What the step works on, found in one walk over each list of the file: the
// entries of the long value names, in name order, and every object, in
// order, with the trial of each long one's new name once it is made. Held
// in arrays, the later walks load them side by side instead of following
// one link after another, and a table names an entry or an object by its
// place in them.
struct longNameSites {
  velmoVector<runTextMap::iterator> longValues;
  velmoVector<std::int32_t> valueTrials;
  velmoVector<uilKeyedObject*> objects;
  velmoVector<std::int32_t> objectTrials;  // of the long-named objects
  std::size_t longObjects = 0;
};

// The names a new name must not take. Every candidate, and every trial made
// from one, has exactly kMaxNameLength characters, so only names of that
// length are held. Only long names lose their holders, so such a name, once
// taken, stays taken for the whole step. A name is held by the number of
// what holds it: kValueName for a value's own name (the value table tells
// which texts those are), kMadeValue + i for the new name of the i-th long
// value while its entry still bears the old one (the value table holds it
// once the entries are renamed), i for the name of the i-th object when it
// has kMaxNameLength characters or the new name made for it when it is
// long. Each taken name that was a candidate again keeps the number of the
// first trial not yet known to be taken: makeUniqueName would try the ones
// before it in vain.
class nameRegistry {
  static constexpr std::uint32_t kValueName = 0x7FFFFFFF;
  static constexpr std::uint32_t kMadeValue = 0x80000000;

  // Whether the name of a number is the text (of kMaxNameLength characters).
  auto holding(std::string_view text) const {
    return [this, text](std::uint32_t number) {
      if (number == kValueName || (number >= kMadeValue && sites_.longValues.empty())) {
        return values_.count(text) != 0;
      }
      if (number >= kMadeValue) {
        const std::size_t i = number - kMadeValue;
        return std::string_view(newNameOf(sites_.longValues[i]->first, sites_.valueTrials[i])) ==
               text;
      }
      const std::string_view name = sites_.objects[number]->name();
      if (!isLong(name)) {
        return name == text;
      }
      return std::string_view(newNameOf(name, sites_.objectTrials[number])) == text;
    };
  }

 public:
  /// Room for this many names: each value and each object holds or makes
  /// at most one.
  nameRegistry(const runTextMap& values, const longNameSites& sites, std::size_t most)
      : values_(values), sites_(sites) {
    taken_.resize(most);
  }

  /// A name a value holds, before any name is made.
  void noteValue(std::string_view name) {
    if (name.size() == kMaxNameLength) {
      taken_.place(kValueName, nameHash(name));
    }
  }
  /// The name the object of that place holds, before any name is made.
  void noteObject(std::size_t object, std::string_view name) {
    if (name.size() == kMaxNameLength) {
      taken_.place(static_cast<std::uint32_t>(object), nameHash(name));
    }
  }

  /// The number of the new name of the i-th long value.
  static std::uint32_t madeValue(std::size_t i) {
    return kMadeValue + static_cast<std::uint32_t>(i);
  }

  /// The trial of the candidate when no name holds it, else of the first
  /// free name made by writing 0, 1, 2, ... over its last characters; the
  /// name is taken from then on under the number given, whose trial the
  /// caller keeps before the next name is made. When every trial is taken
  /// there is no name left to give: the entry would be dropped (a value) or
  /// share its name (an object), so the run stops with the name that
  /// cannot be shortened (kind is "value " or "object "). The candidate
  /// comes with its hash (nameHash).
  std::int32_t makeUniqueName(const shortName& candidate, std::uint64_t hash, std::uint32_t number,
                              const char* kind, std::string_view oldName) {
    if (takeCandidate(candidate, hash, number) == kFree) {
      return kPlainName;
    }
    return takeTrialName(candidate, hash, number, kind, oldName);
  }

  /// What takeCandidate returns when the candidate was free.
  static constexpr std::uint32_t kFree = nameSlots::npos;
  /// Whether a number that holds a name is that of an object (its place).
  static bool isObject(std::uint32_t number) { return number < kValueName; }
  /// The first step of makeUniqueName: takes the candidate under the number
  /// given and returns kFree when no name holds it, else returns the number
  /// of what holds it and takes nothing.
  std::uint32_t takeCandidate(const shortName& candidate, std::uint64_t hash,
                              std::uint32_t number) {
    auto [position, isTaken] = taken_.probe(hash, holding(candidate));
    if (isTaken) {
      return taken_.number(position);
    }
    taken_.fill(position, number, hash);
    return kFree;
  }
  /// The rest of makeUniqueName, for a candidate that is taken.
  std::int32_t takeTrialName(const shortName& candidate, std::uint64_t hash, std::uint32_t number,
                             const char* kind, std::string_view oldName) {
    const std::size_t position = taken_.probe(hash, holding(candidate)).first;
    auto next = nextTrials_.try_emplace(static_cast<std::uint32_t>(position), 0).first;
    for (long n = next->second; n <= kMaxUniqueTrial; ++n) {
      const shortName trial = trialName(candidate, n);
      const std::uint64_t trialHash = nameHash(trial);
      auto [trialPosition, trialIsTaken] = taken_.probe(trialHash, holding(trial));
      if (!trialIsTaken) {
        taken_.fill(trialPosition, number, trialHash);
        next->second = static_cast<std::int32_t>(n + 1);
        return static_cast<std::int32_t>(n);
      }
    }
    throw uilObjectError(std::string(std::string_view(candidate)), "No unique short name left for",
                         kind + std::string(oldName));
  }

  /// Starts loading where makeUniqueName looks the candidate up first.
  void prefetch(std::uint64_t hash) const { taken_.prefetch(hash); }

 private:
  const runTextMap& values_;
  const longNameSites& sites_;
  nameSlots taken_;
  velmoHashMap<std::uint32_t, std::int32_t> nextTrials_;  // by the slot of the taken name
};

// Finds long names among names that stand elsewhere, by their place (the
// text of a place is nameAt(place)): first at the place a guess gives and
// the tries - 1 behind it, since references mostly follow the order of what
// they name; then, when the names stand in their order, by a binary search;
// and once those miss often (or at once for names in no order), by a hash of
// every long name, made the first time it is needed.
template <class NameAt>
class placeLookup {
 public:
  /// count places, longCount of which hold long names.
  placeLookup(std::size_t count, std::size_t longCount, NameAt nameAt, bool sorted,
              std::size_t tries)
      : count_(count), longCount_(longCount), nameAt_(nameAt), sorted_(sorted), tries_(tries) {}

  /// The place of a name equal to the long text, or npos; guess moves
  /// behind the place found.
  std::size_t find(std::string_view name, std::size_t& guess) const {
    std::size_t place = guess;
    for (std::size_t tried = 0; tried < tries_ && place < count_; ++tried, ++place) {
      if (nameAt_(place) == name) {
        guess = place + 1;
        return place;
      }
    }
    if (slots_.empty() && sorted_ && ++misses_ <= count_ / 8 + 16) {
      place = binarySearch(name);
    } else {
      if (slots_.empty()) {
        hashNames();
      }
      auto [at, found] =
          slots_.probe(nameHash(name), [&](std::uint32_t i) { return nameAt_(i) == name; });
      place = found ? slots_.number(at) : npos;
    }
    if (place != npos) {
      guess = place + 1;
    }
    return place;
  }

  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

 private:
  std::size_t binarySearch(std::string_view name) const {
    std::size_t low = 0;
    std::size_t high = count_;
    while (low < high) {
      const std::size_t middle = low + (high - low) / 2;
      if (std::string_view(nameAt_(middle)) < name) {
        low = middle + 1;
      } else {
        high = middle;
      }
    }
    return low < count_ && nameAt_(low) == name ? low : npos;
  }

  void hashNames() const {
    slots_.resize(longCount_);
    for (std::size_t i = 0; i < count_; ++i) {
      const std::string_view name = nameAt_(i);
      if (isLong(name)) {
        slots_.place(static_cast<std::uint32_t>(i), nameHash(name));
      }
    }
  }

  std::size_t count_;
  std::size_t longCount_;
  NameAt nameAt_;
  bool sorted_;
  std::size_t tries_;
  mutable nameSlots slots_;
  mutable std::size_t misses_ = 0;
};

// The name of a place among the long values, and among the objects.
struct longValueName {
  const longNameSites* sites;
  std::string_view operator()(std::size_t i) const { return sites->longValues[i]->first; }
};
struct objectName {
  const longNameSites* sites;
  std::string_view operator()(std::size_t i) const { return sites->objects[i]->name(); }
};

// The old names of the renamed values, by their place among the long values
// (the entries hold them until the references are renamed), and a search
// over them, made when a text long enough to hold one is met.
class renameTable {
 public:
  explicit renameTable(const longNameSites& sites)
      : sites_(sites),
        places_(sites.longValues.size(), sites.longValues.size(), longValueName{&sites}, true, 1) {}

  /// The new name of the value of a long old name, or an empty name,
  /// trying the value behind the one the guess last found first: objects
  /// mostly name the values in the order of their names.
  std::string_view find(std::string_view oldName, shortName& newName, std::size_t& guess) const {
    const std::size_t value = places_.find(oldName, guess);
    if (value == places_.npos) {
      return {};
    }
    newName = newNameOf(oldName, sites_.valueTrials[value]);
    return newName;
  }
  /// Views of the old names: made once all names are in.
  const nameSearch& oldNames() const {
    if (oldNames_.empty()) {
      for (auto entry : sites_.longValues) {
        oldNames_.insert(entry->first);
      }
    }
    return oldNames_;
  }

 private:
  const longNameSites& sites_;
  placeLookup<longValueName> places_;  // the long values stand in the order of their names
  mutable nameSearch oldNames_;
};

// Replaces the first occurrence of each old name of the table, in ascending
// name order, by its new name, as a call per name would. Only old names that
// occur in the text can change it, so each round takes the smallest one
// behind the last applied; the field, which is long, is copied only when one
// occurs.
void renameInField(uilKeyedObject& object, std::size_t i, const renameTable& renames) {
  const std::string_view field = object.field(i);
  std::string_view next;
  if (!renames.oldNames().smallestIn(field, nullptr, anyStart, next)) {
    return;
  }
  std::string text(field);
  shortName newName;
  for (;;) {
    std::size_t anyPlace = 0;
    replaceFirst(text, next, renames.find(next, newName, anyPlace));
    const std::string_view last = next;  // a view of the table's own text
    if (text.size() <= kMaxNameLength ||
        !renames.oldNames().smallestIn(text, &last, anyStart, next)) {
      break;
    }
  }
  object.field(i) = text;  // never longer: written over the field's bytes
}

// Carries each renamed value into the fields of the objects that name values:
// a field that is a renamed value's old name takes the new name, and a text
// that holds old names has the first occurrence of each replaced. A new name
// is written over the old text.
void renameValueReferences(const renameTable& renames,
                           const velmoVector<uilKeyedObject*>& objects) {
  valueNameFieldsOfTables fieldsOf;
  using prepared = const valueNameFields*;
  auto fetchObject = [&](std::size_t at) { __builtin_prefetch(objects[at]); };
  auto fetchFields = [&](std::size_t at) {
    uilKeyedObject& object = *objects[at];
    const valueNameFields& fields = fieldsOf.of(object.table());
    for (std::size_t k = 0; k < fields.wholeCount; ++k) {
      __builtin_prefetch(object.field(fields.whole[k]).data());
    }
    for (std::size_t k = 0; k < fields.insideCount; ++k) {
      __builtin_prefetch(object.field(fields.inside[k]).data());
    }
  };
  auto prepare = [&](std::size_t at) { return &fieldsOf.of(objects[at]->table()); };
  // A guess for each place in the classes' lists of whole fields: each such
  // field names its values in their order, apart from the others.
  std::array<std::size_t, kMaxKeyedFields> guesses{};
  aheadOf<prepared>(objects.size(), fetchObject, fetchFields, prepare,
                    [&](std::size_t at, const prepared& fields) {
                      uilKeyedObject& object = *objects[at];
                      for (std::size_t k = 0; k < fields->wholeCount; ++k) {
                        runText& field = object.field(fields->whole[k]);
                        if (!isLong(field)) {
                          continue;  // every old name is long
                        }
                        shortName made;
                        const std::string_view newName = renames.find(field, made, guesses[k]);
                        if (!newName.empty()) {
                          field = newName;
                        }
                      }
                      for (std::size_t k = 0; k < fields->insideCount; ++k) {
                        // Old names are long: a text no longer than a new
                        // name holds none.
                        if (isLong(object.field(fields->inside[k]))) {
                          renameInField(object, fields->inside[k], renames);
                        }
                      }
                    });
}

// Gives each long value's entry its new name. Where the new name keeps the
// entry's place in the order (it sorts behind the names that stay before it
// and before the next name that is not long), it is written over the key's
// bytes and the entry stays where it is: shortening mostly keeps the order
// of the names it is given. The others are taken out, and put in again
// under their new names once every entry that stays has its own.
void renameEntries(runTextMap& values, const longNameSites& sites) {
  const auto& longValues = sites.longValues;
  velmoVector<std::uint32_t> moving;  // by their place among the long values
  std::string_view last;              // the name, as it is now, of the last entry that stays
  bool anyStays = false;
  auto nextShort = values.end();
  bool nextShortFound = longValues.size() == values.size();  // then there is none
  std::size_t i = 0;
  for (auto entry = values.begin(); entry != values.end(); ++entry) {
    if (i == longValues.size() || entry != longValues[i]) {
      last = entry->first;
      anyStays = true;
      nextShortFound = false;  // this was it
      continue;
    }
    if (!nextShortFound) {
      for (nextShort = std::next(entry); nextShort != values.end() && isLong(nextShort->first);
           ++nextShort) {
      }
      nextShortFound = true;
    }
    const shortName made = newNameOf(entry->first, sites.valueTrials[i]);
    // Until the moving entries are out, the table is not searched: it may
    // stand out of order meanwhile.
    if ((!anyStays || last < std::string_view(made)) &&
        (nextShort == values.end() ||
         std::string_view(made) < std::string_view(nextShort->first)) &&
        entry->first.shortenInPlace(made)) {
      last = entry->first;
      anyStays = true;
    } else {
      moving.push_back(static_cast<std::uint32_t>(i));
    }
    ++i;
  }
  velmoVector<runTextMap::node_type> moved;
  moved.reserve(moving.size());
  for (std::uint32_t m : moving) {
    moved.push_back(values.extract(longValues[m]));
    moved.back().key() = std::string_view(newNameOf(moved.back().key(), sites.valueTrials[m]));
  }
  for (runTextMap::node_type& node : moved) {
    values.insert(std::move(node));
  }
}

void shortenValueNames(runTextMap& values, velmoMap<std::string, valueOrigin>& origins,
                       longNameSites& sites, nameRegistry& registry) {
  // Names are made in ascending order of the old names, as the restarting
  // walk takes them; the references only follow, so they are renamed after,
  // while the entries still hold their old names. A new name is never long
  // and never a name the table holds, so the entries then take their new
  // names, inserted where they belong; the entries still to come stay where
  // they are. Meanwhile the registry counts their names as taken.
  const auto& longValues = sites.longValues;
  if (longValues.empty()) {
    return;
  }
  sites.valueTrials.resize(longValues.size());
  using prepared = preparedName;
  auto prepare = [&](std::size_t i) {
    const std::string_view oldName = longValues[i]->first;
    prepared made{newNameOf(oldName, kPlainName), 0};
    made.candidateHash = nameHash(made.candidate);
    registry.prefetch(made.candidateHash);
    return made;
  };
  auto fetchNode = [&](std::size_t i) { __builtin_prefetch(&*longValues[i]); };
  auto fetchName = [&](std::size_t i) { __builtin_prefetch(longValues[i]->first.data()); };
  aheadOf<prepared>(
      longValues.size(), fetchNode, fetchName, prepare, [&](std::size_t i, const prepared& ahead) {
        const std::string_view oldName = longValues[i]->first;
        const std::int32_t trial = registry.makeUniqueName(
            ahead.candidate, ahead.candidateHash, nameRegistry::madeValue(i), "value ", oldName);
        sites.valueTrials[i] = trial;
        // The place it was read from goes with the value (the first of equal
        // new names wins, as for the values).
        if (!origins.empty()) {
          if (auto origin = origins.find(std::string(oldName)); origin != origins.end()) {
            origins.emplace(std::string_view(newNameOf(oldName, trial)), origin->second);
          }
        }
      });
  renameValueReferences(renameTable(sites), sites.objects);
  renameEntries(values, sites);
}

// The long-named objects by their old names, for the controls that name
// them: any object of a name will do, since all of them take the same new
// name, its trial.
class objectRenames {
 public:
  explicit objectRenames(const longNameSites& sites)
      : sites_(sites),
        places_(sites.objects.size(), sites.longObjects, objectName{&sites}, false, 2) {}

  /// The new name of the objects of that long name, or an empty name. The
  /// objects behind the one the guess last found are tried first, that one
  /// and the next: the controls of a form or group mostly name objects in
  /// the order they stand in the file, the group itself or one other object
  /// between them.
  std::string_view find(std::string_view oldName, shortName& newName, std::size_t& guess) const {
    const std::size_t object = places_.find(oldName, guess);
    if (object == places_.npos) {
      return {};
    }
    newName = newNameOf(oldName, sites_.objectTrials[object]);
    return newName;
  }

 private:
  const longNameSites& sites_;
  placeLookup<objectName> places_;
};

// Carries the renamed objects into the controls of every form and group: an
// entry that is an old name takes the new one, written over its text.
void renameObject(const objectRenames& renames, const velmoVector<uilKeyedObject*>& objects) {
  std::size_t guess = 0;
  for (uilKeyedObject* object : objects) {
    runTextList* controls = object->controls();
    if (controls == nullptr) {
      continue;
    }
    for (auto& entry : *controls) {
      const std::string_view name = entry;
      if (!isLong(name)) {
        continue;
      }
      shortName made;
      const std::string_view newName = renames.find(name, made, guess);
      if (!newName.empty()) {
        entry = newName;
      }
    }
  }
}

void shortenObjectNames(longNameSites& sites, nameRegistry& registry) {
  // The restarting walk renames, at the first object of each long name, all
  // objects of that name and every control entry naming it. The same comes
  // out of one walk that makes a new name at the first object of a name and
  // gives every later one the same, and of one walk over the controls at the
  // end: neither later objects nor controls have any say in the names made.
  // The objects take their new names last, so that the old names stay where
  // the tables see them.
  if (sites.longObjects == 0) {
    return;
  }
  sites.objectTrials.resize(sites.objects.size());
  const auto& objects = sites.objects;
  // The long names whose candidate something else held already, by the
  // place of the first object that bears each. A name whose candidate is
  // free is borne by no object before (that one would hold it, or have
  // found it held), and one whose candidate an object of the same name
  // holds takes that object's name; only the others are looked up here, as
  // few as the names that need a number.
  nameTable<std::uint32_t, std::string_view> crowded;
  using prepared = preparedName;
  auto prepare = [&](std::size_t i) {
    const std::string_view oldName = objects[i]->name();
    prepared made{};
    if (isLong(oldName)) {
      made = {newNameOf(oldName, kPlainName), 0};
      made.candidateHash = nameHash(made.candidate);
      registry.prefetch(made.candidateHash);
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
        const auto number = static_cast<std::uint32_t>(i);
        const std::uint32_t holder =
            registry.takeCandidate(ahead.candidate, ahead.candidateHash, number);
        if (holder == nameRegistry::kFree) {
          sites.objectTrials[i] = kPlainName;
        } else if (nameRegistry::isObject(holder) && objects[holder]->name() == oldName) {
          sites.objectTrials[i] = sites.objectTrials[holder];
        } else if (auto [first, isFirst] = crowded.insert(oldName, number); !isFirst) {
          sites.objectTrials[i] = sites.objectTrials[crowded.value(first)];
        } else {
          sites.objectTrials[i] = registry.takeTrialName(ahead.candidate, ahead.candidateHash,
                                                         number, "object ", oldName);
        }
      });
  renameObject(objectRenames(sites), objects);
  for (std::size_t i = 0; i < objects.size(); ++i) {
    const std::string_view oldName = objects[i]->name();
    if (isLong(oldName)) {
      objects[i]->rename(std::string_view(newNameOf(oldName, sites.objectTrials[i])));
    }
  }
}

}  // namespace

void shortenLongNames(uilFile& file) {
  runTextMap& values = file.getValues();
  uilObjectList& objects = file.getObjects();
  longNameSites sites;
  // Nearly every long name claims one name: room for all of them at once
  // spares the table its growing.
  nameRegistry registry(values, sites, values.size() + objects.size());
  sites.longValues.reserve(values.size());
  for (auto entry = values.begin(); entry != values.end(); ++entry) {
    if (isLong(entry->first)) {
      sites.longValues.push_back(entry);
    } else {
      registry.noteValue(entry->first);
    }
  }
  sites.objects.reserve(objects.size());
  for (uilObject* object : objects) {
    uilKeyedObject& named = keyed(*object);
    if (isLong(named.name())) {
      ++sites.longObjects;
    } else {
      registry.noteObject(sites.objects.size(), named.name());
    }
    sites.objects.push_back(&named);
  }
  // Each phase's tables go as it ends: the new value names stand in the
  // entries' keys, the new object names in the objects.
  shortenValueNames(values, file.getValueOrigins(), sites, registry);
  velmoVector<runTextMap::iterator>().swap(sites.longValues);
  velmoVector<std::int32_t>().swap(sites.valueTrials);
  shortenObjectNames(sites, registry);
}

std::string shortenName(const std::string& name) {
  if (!isLong(name)) {
    return name;
  }
  return std::string(std::string_view(newNameOf(name, kPlainName)));
}
