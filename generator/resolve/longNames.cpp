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
#include <string_view>

#include "generator/errors/uilException.h"
#include "generator/objects/uilKeyedObject.h"
#include "generator/resolve/nameSearch.h"
#include "generator/resolve/nameTable.h"

namespace {

constexpr std::size_t kHalfName = kMaxNameLength / 2;

bool isLong(std::string_view name) {
  return name.size() > kMaxNameLength;
}

// The fields of an object that long value names are carried into: whole
// (the field is the name) or inside (the name stands in the text).
template <class Visit>
void forValueNameFields(uilObject& object, Visit visit) {
  uilKeyedObject& fields = keyed(object);
  const objectTable& table = fields.table();
  for (std::size_t i = 0; i < table.fields.size(); ++i) {
    const unsigned uses = table.fields[i].uses;
    if ((uses & (kNamesValue | kHoldsValueNames)) != 0) {
      visit(fields.field(i), (uses & kNamesValue) != 0);
    }
  }
}

// The candidate with its last characters replaced by the decimal digits of
// n; the length stays that of the candidate.
std::string trialName(const std::string& candidate, long n) {
  std::string digits = std::to_string(n);
  if (digits.size() >= candidate.size()) {
    return digits.substr(digits.size() - candidate.size());
  }
  return candidate.substr(0, candidate.size() - digits.size()) + digits;
}

void replaceFirst(std::string& text, const std::string& oldName, const std::string& newName) {
  std::string::size_type at = text.find(oldName);
  if (at != std::string::npos) {
    text.replace(at, oldName.size(), newName);
  }
}

bool anyStart(std::string_view, std::size_t) {
  return true;
}

// The new name of each renamed value by its old name, and a search over the
// old names, made when a text long enough to hold one is met. The new names
// are those of the value entries themselves, which stay where they are.
class renameTable {
 public:
  explicit renameTable(std::size_t most) { newNames_.reserve(most); }

  void add(std::string oldName, const std::string* newName) {
    newNames_.insert(std::move(oldName), newName);
  }
  bool empty() const { return newNames_.empty(); }
  const std::string* find(std::string_view oldName) const {
    if (!isLong(oldName)) {
      return nullptr;  // every old name is long
    }
    std::size_t at = newNames_.find(oldName);
    return at == newNames_.npos ? nullptr : newNames_.value(at);
  }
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
  nameTable<const std::string*> newNames_;
  mutable nameSearch oldNames_;
};

// Replaces the first occurrence of each old name of the table, in ascending
// name order, by its new name, as a call per name would. Only old names that
// occur in the text can change it, so each round takes the smallest one
// behind the last applied.
void renameInText(std::string& text, const renameTable& renames) {
  bool applied = false;
  std::string_view last;
  for (;;) {
    if (text.size() <= kMaxNameLength) {
      return;  // old names are long: none can occur
    }
    std::string_view next;
    if (!renames.oldNames().smallestIn(text, applied ? &last : nullptr, anyStart, next)) {
      return;
    }
    std::string oldName(next);
    replaceFirst(text, oldName, *renames.find(oldName));
    last = next;
    applied = true;
  }
}

// The names a new name must not take. Every candidate, and every trial made
// from one, has exactly kMaxNameLength characters, so only names of that
// length are ever asked about. Only long names lose their holders, so such a
// name, once taken, stays taken for the whole step. Each taken name keeps
// the number of the first trial not yet known to be taken, for when it is a
// candidate again: makeUniqueName would try the ones before it in vain.
class nameRegistry {
 public:
  nameRegistry(const velmoTextMap& values, const uilObjectList& objects) {
    // Nearly every long name claims one name; room for all of them at once
    // spares the table its growing.
    taken_.reserve(values.size() + objects.size());
    for (const auto& entry : values) {
      noteTaken(entry.first);
    }
    for (const uilObject* object : objects) {
      noteTaken(keyed(*object).name());
    }
  }

  /// The candidate when no name holds it, else the first free name made by
  /// writing 0, 1, 2, ... over its last characters; the name returned
  /// counts as taken from then on. When every trial is taken there is no
  /// name left to give:
  /// the entry would be dropped (a value) or share its name (an object), so
  /// the run stops with the name that cannot be shortened (kind is "value "
  /// or "object ").
  std::string makeUniqueName(std::string candidate, const char* kind, const std::string& oldName) {
    auto [position, isFree] = taken_.insert(candidate, 0);
    if (isFree) {
      return candidate;
    }
    for (long n = taken_.value(position); n <= kMaxUniqueTrial; ++n) {
      std::string trial = trialName(candidate, n);
      if (taken_.insert(trial, 0).second) {
        taken_.value(position) = static_cast<std::int32_t>(n + 1);
        return trial;
      }
    }
    throw uilObjectError(candidate, "No unique short name left for", kind + oldName);
  }

 private:
  void noteTaken(std::string_view name) {
    if (name.size() == kMaxNameLength) {
      taken_.insert(name, 0);
    }
  }

  // The next trial stays within kMaxUniqueTrial.
  nameTable<std::int32_t, fixedName<kMaxNameLength>> taken_;
};

// Carries each renamed value into the fields of the objects that name values:
// a field that is a renamed value's old name takes the new name, and a text
// that holds old names has the first occurrence of each replaced.
void renameValueReferences(const renameTable& renames, uilObjectList& objects) {
  for (uilObject* object : objects) {
    forValueNameFields(*object, [&](runText& field, bool whole) {
      if (whole) {
        if (const std::string* newName = renames.find(field)) {
          field = *newName;
        }
      } else if (field.size() > kMaxNameLength) {
        std::string text(field.view());
        renameInText(text, renames);
        if (text != field.view()) {
          field = text;
        }
      }
    });
  }
}

void shortenValueNames(velmoTextMap& values, velmoMap<std::string, valueOrigin>& origins,
                       uilObjectList& objects, nameRegistry& registry) {
  // Names are made in ascending order of the old names, as the restarting
  // walk takes them; the references only follow, so they are renamed after.
  // A new name is never long, so the walk may go on past any it inserts.
  // The renamed entries leave the table and wait, with their new names, until
  // the walk ends; then they go back in sorted, in the order made among equal
  // names: the first entry of a name wins, as each insertion in turn would
  // have it; the nodes of names already there stay in the list until the
  // references are renamed. Meanwhile the registry counts their names as
  // taken.
  renameTable renames(values.size());
  velmoVector<velmoTextMap::node_type> made;
  for (auto entry = values.begin(); entry != values.end();) {
    if (!isLong(entry->first)) {
      ++entry;
      continue;
    }
    velmoTextMap::node_type node = values.extract(entry++);
    std::string oldName = std::move(node.key());
    node.key() = registry.makeUniqueName(shortenName(oldName), "value ", oldName);
    // The place it was read from goes with the value (the first of equal
    // new names wins, as for the values).
    if (auto origin = origins.find(oldName); origin != origins.end()) {
      origins.emplace(node.key(), origin->second);
    }
    // The node keeps its place in memory in the list and in the table.
    renames.add(std::move(oldName), &node.key());
    made.push_back(std::move(node));
  }
  // Shortening mostly keeps the order of the names it is given: then the
  // entries already stand sorted.
  auto byNewName = [](const auto& a, const auto& b) { return a.key() < b.key(); };
  if (!std::is_sorted(made.begin(), made.end(), byNewName)) {
    std::stable_sort(made.begin(), made.end(), byNewName);
  }
  auto position = values.begin();
  for (velmoTextMap::node_type& node : made) {
    while (position != values.end() && position->first < node.key()) {
      ++position;
    }
    if (position == values.end() || position->first != node.key()) {
      position = values.insert(position, std::move(node));
    }
  }
  if (!renames.empty()) {
    renameValueReferences(renames, objects);
  }
}

using objectRenames = nameTable<fixedName<kMaxNameLength>>;

// Carries the renamed objects into the controls of every form and group: an
// entry that is an old name takes the new one.
void renameObject(const objectRenames& newNames, uilObjectList& objects) {
  for (uilObject* object : objects) {
    velmoStringList* controls = keyed(*object).controls();
    if (controls == nullptr) {
      continue;
    }
    for (std::string& entry : *controls) {
      if (!isLong(entry)) {
        continue;
      }
      std::size_t renamed = newNames.find(entry);
      if (renamed != newNames.npos) {
        entry = std::string_view(newNames.value(renamed));
      }
    }
  }
}

void shortenObjectNames(uilObjectList& objects, nameRegistry& registry) {
  // The restarting walk renames, at the first object of each long name, all
  // objects of that name and every control entry naming it. The same comes
  // out of one walk that gives the first object of a name its new name and
  // every later one the same, and of one walk over the controls at the end:
  // neither later objects nor controls have any say in the names made.
  // Every new name has exactly kMaxNameLength characters.
  objectRenames newNames;
  newNames.reserve(objects.size());
  for (uilObject* object : objects) {
    const std::string_view oldName = keyed(*object).name();
    if (!isLong(oldName)) {
      continue;
    }
    auto [position, isNew] = newNames.insert(oldName, fixedName<kMaxNameLength>());
    if (isNew) {
      const std::string& longName = newNames.name(position);
      std::string newName = registry.makeUniqueName(shortenName(longName), "object ", longName);
      newNames.value(position) = fixedName<kMaxNameLength>(newName);
      object->setName(newName);
    } else {
      object->setName(std::string(std::string_view(newNames.value(position))));
    }
  }
  if (!newNames.empty()) {
    renameObject(newNames, objects);
  }
}

}  // namespace

void shortenLongNames(uilFile& file) {
  nameRegistry registry(file.getValues(), file.getObjects());
  shortenValueNames(file.getValues(), file.getValueOrigins(), file.getObjects(), registry);
  shortenObjectNames(file.getObjects(), registry);
}

std::string shortenName(const std::string& name) {
  if (name.size() <= 2 * kHalfName) {
    return name;
  }
  // Made at its size in one piece: the new name is longer than a short text.
  std::string shortName;
  shortName.reserve(2 * kHalfName);
  shortName.append(name, 0, kHalfName);
  shortName.append(name, name.size() - kHalfName, kHalfName);
  return shortName;
}
