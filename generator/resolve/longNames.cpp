// Long name shortening in the top-level file.
//
// Done plainly, the step renames one long name at a time and starts again
// from the first entry after each renaming. Since every new name has
// exactly 30 characters, no renaming ever makes a long name, and the names
// taken among those of 30 characters only grow; both facts let the step run
// in one ordered walk per phase with indexes, giving the same names as the
// restarting loops.
#include "generator/resolve/longNames.h"

#include <string_view>

#include "generator/errors/uilException.h"
#include "generator/objects/objectClassNames.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilGroup.h"
#include "generator/resolve/nameSearch.h"

namespace {

constexpr std::size_t kHalfName = kMaxNameLength / 2;

bool isLong(const std::string& name) {
  return name.size() > kMaxNameLength;
}

bool hasControlList(const uilObject& object) {
  std::string className = object.getClassName();
  return className == kFormClass || className == kGroupClass;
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

// The new name of each renamed value, and a search over the old names (views
// of the table's keys).
struct renameTable {
  velmoHashMap<std::string, std::string> newNames;
  nameSearch oldNames;

  void add(const std::string& oldName, const std::string& newName) {
    auto entry = newNames.emplace(oldName, newName).first;
    oldNames.insert(entry->first);
  }
  const std::string* find(const std::string& oldName) const {
    auto found = newNames.find(oldName);
    return found == newNames.end() ? nullptr : &found->second;
  }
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
    if (!renames.oldNames.smallestIn(text, applied ? &last : nullptr, anyStart, next)) {
      return;
    }
    std::string oldName(next);
    replaceFirst(text, oldName, *renames.find(oldName));
    last = next;
    applied = true;
  }
}

// The names in use, with what makeUniqueName learnt about each candidate.
class nameRegistry {
 public:
  nameRegistry(const velmoTextMap& values, const uilObjectList& objects) {
    for (const auto& entry : values) {
      valueNames_.insert(entry.first);
    }
    for (const uilObject* object : objects) {
      ++objectNames_[object->getName()];
    }
  }

  bool isTaken(const std::string& name) const {
    return valueNames_.count(name) != 0 || objectNames_.count(name) != 0;
  }

  /// The value table's keys are held as views: drop one before its entry
  /// goes, add one once its entry is in.
  void valueErased(std::string_view name) { valueNames_.erase(name); }
  void valueInserted(std::string_view name) { valueNames_.insert(name); }

  void renameObject(const std::string& oldName, const std::string& newName) {
    auto found = objectNames_.find(oldName);
    if (found != objectNames_.end() && --found->second == 0) {
      objectNames_.erase(found);
    }
    ++objectNames_[newName];
  }

  // makeUniqueName, resuming for a candidate at the first trial not yet
  // known to be taken: a trial taken once stays taken for the whole step.
  // When every trial is taken there is no name left to give: the entry
  // would be dropped (a value) or share its name (an object), so the run
  // stops with the name that cannot be shortened.
  std::string uniqueName(const std::string& candidate, const char* kind,
                         const std::string& oldName) {
    long n = 0;
    auto known = nextTrial_.find(candidate);
    if (known == nextTrial_.end()) {
      if (!isTaken(candidate)) {
        return candidate;
      }
    } else {
      n = known->second;
    }
    std::string trial;
    for (; n <= kMaxUniqueTrial; ++n) {
      trial = trialName(candidate, n);
      if (!isTaken(trial)) {
        break;
      }
    }
    if (n > kMaxUniqueTrial) {
      throw uilObjectError(candidate, "No unique short name left for", kind + oldName);
    }
    nextTrial_[candidate] = n;
    return trial;
  }

 private:
  velmoHashSet<std::string_view> valueNames_;
  velmoHashMap<std::string, std::size_t> objectNames_;
  velmoHashMap<std::string, long> nextTrial_;
};

void shortenValueNames(velmoTextMap& values, uilObjectList& objects, nameRegistry& registry) {
  // Names are made in ascending order of the old names, as the restarting
  // walk takes them; the references only follow, so they are renamed after.
  // A new name is never long, so the walk may go on past any it inserts.
  // The new entries wait in a list until the walk ends and then go in with
  // one merge, in the order made: the first entry of a name wins, as each
  // insertion in turn would have it. Meanwhile the registry sees them.
  renameTable renames;
  velmoList<std::pair<std::string, std::string>> made;
  for (auto entry = values.begin(); entry != values.end();) {
    if (!isLong(entry->first)) {
      ++entry;
      continue;
    }
    std::string oldName = entry->first;
    std::string text = std::move(entry->second);
    registry.valueErased(entry->first);
    entry = values.erase(entry);
    made.emplace_back(registry.uniqueName(shortenName(oldName), "value ", oldName), std::move(text));
    registry.valueInserted(made.back().first);
    renames.add(oldName, made.back().first);
  }
  made.sort([](const auto& a, const auto& b) { return a.first < b.first; });  // stable
  auto position = values.begin();
  for (auto& [name, text] : made) {
    while (position != values.end() && position->first < name) {
      ++position;
    }
    if (position == values.end() || position->first != name) {
      position = values.emplace_hint(position, name, std::move(text));
    }
    // The registry held a view of the waiting entry; it goes with the list.
    registry.valueErased(name);
    registry.valueInserted(position->first);
  }
  if (renames.newNames.empty()) {
    return;
  }
  auto renamed = [&](const std::string& field) {
    const std::string* newName = renames.find(field);
    return newName == nullptr ? field : *newName;
  };
  for (uilObject* object : objects) {
    if (auto atom = dynamic_cast<uilAtom*>(object)) {
      atom->setId(renamed(atom->getId()));
      atom->setEmulationOrder(renamed(atom->getEmulationOrder()));
      std::string help = atom->getHelp();
      std::string x = atom->getX();
      std::string y = atom->getY();
      renameInText(help, renames);
      renameInText(x, renames);
      renameInText(y, renames);
      atom->setHelp(help);
      atom->setX(x);
      atom->setY(y);
    } else if (auto group = dynamic_cast<uilGroup*>(object)) {
      group->setEmulationOrder(renamed(group->getEmulationOrder()));
    }
  }
}

void shortenObjectNames(uilObjectList& objects, nameRegistry& registry) {
  // The restarting walk renames, at the first object of each long name, all
  // objects of that name and every control entry naming it. The same comes
  // out of one walk that gives the first object of a name its new name and
  // every later one the same, and of one walk over the controls at the end:
  // neither later objects nor controls have any say in the names made.
  velmoHashMap<std::string, std::string> newNames;
  for (uilObject* object : objects) {
    std::string oldName = object->getName();
    if (!isLong(oldName)) {
      continue;
    }
    auto known = newNames.find(oldName);
    if (known == newNames.end()) {
      known = newNames.emplace(oldName, registry.uniqueName(shortenName(oldName), "object ", oldName)).first;
    }
    object->setName(known->second);
    registry.renameObject(oldName, known->second);
  }
  if (newNames.empty()) {
    return;
  }
  for (uilObject* object : objects) {
    velmoStringList* controls = object->getControls();
    if (controls == nullptr || !hasControlList(*object)) {
      continue;
    }
    for (std::string& entry : *controls) {
      if (!isLong(entry)) {
        continue;
      }
      auto renamed = newNames.find(entry);
      if (renamed != newNames.end()) {
        entry = renamed->second;
      }
    }
  }
}

}  // namespace

void shortenLongNames(uilFile& file) {
  nameRegistry registry(file.getValues(), file.getObjects());
  shortenValueNames(file.getValues(), file.getObjects(), registry);
  shortenObjectNames(file.getObjects(), registry);
}

std::string shortenName(const std::string& name) {
  if (name.size() <= 2 * kHalfName) {
    return name;
  }
  return name.substr(0, kHalfName) + name.substr(name.size() - kHalfName);
}

std::string makeUniqueName(const std::string& candidate, const velmoTextMap& values,
                           const uilObjectList& objects) {
  auto taken = [&](const std::string& name) {
    if (values.count(name) != 0) {
      return true;
    }
    for (const uilObject* object : objects) {
      if (object->getName() == name) {
        return true;
      }
    }
    return false;
  };
  if (!taken(candidate)) {
    return candidate;
  }
  for (long n = 0; n <= kMaxUniqueTrial; ++n) {
    std::string trial = trialName(candidate, n);
    if (!taken(trial)) {
      return trial;
    }
  }
  return trialName(candidate, kMaxUniqueTrial);
}

void renameValueReferences(const std::string& newName, const std::string& oldName,
                           uilObjectList& objects) {
  for (uilObject* object : objects) {
    if (auto atom = dynamic_cast<uilAtom*>(object)) {
      if (atom->getId() == oldName) {
        atom->setId(newName);
      }
      if (atom->getEmulationOrder() == oldName) {
        atom->setEmulationOrder(newName);
      }
      std::string help = atom->getHelp();
      std::string x = atom->getX();
      std::string y = atom->getY();
      replaceFirst(help, oldName, newName);
      replaceFirst(x, oldName, newName);
      replaceFirst(y, oldName, newName);
      atom->setHelp(help);
      atom->setX(x);
      atom->setY(y);
    } else if (auto group = dynamic_cast<uilGroup*>(object)) {
      if (group->getEmulationOrder() == oldName) {
        group->setEmulationOrder(newName);
      }
    }
  }
}

void renameObject(const std::string& newName, const std::string& oldName, uilObjectList& objects) {
  for (uilObject* object : objects) {
    if (object->getName() == oldName) {
      object->setName(newName);
    }
    velmoStringList* controls = object->getControls();
    if (controls == nullptr || !hasControlList(*object)) {
      continue;
    }
    for (std::string& entry : *controls) {
      if (entry == oldName) {
        entry = newName;
      }
    }
  }
}
