// Resolving the references of form handlers: pruning the handler files top
// down, then merging them bottom up into the files that include them.
//
// Every lookup by name goes through a hashed set or map built once per
// file, so a step costs time in proportion to the size of the file rather
// than to the product of two list lengths.
#include "generator/resolve/referenceResolver.h"

#include <algorithm>
#include <cassert>
#include <iterator>
#include <string_view>

#include "generator/errors/uilException.h"
#include "generator/objects/identifierNumbers.h"
#include "generator/objects/objectClassNames.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilGroup.h"
#include "generator/objects/uilHandler.h"
#include "generator/reader/sourceReader.h"
#include "generator/resolve/nameSearch.h"
#include "generator/resolve/nameTable.h"
#include "generator/text/lineScanner.h"

handlerIndex indexHandlers(const uilObjectList& handlers) {
  handlerIndex index;
  for (const uilObject* object : handlers) {
    if (const uilHandler* handler = asHandler(*object)) {
      index.emplace(handler->name(), handler);
    }
  }
  return index;
}

namespace {

const uilHandler* findHandler(const handlerIndex& index, std::string_view name) {
  auto found = index.find(name);
  return found == index.end() ? nullptr : found->second;
}

// Views of the names of a list that outlives the set.
viewSet nameSet(const runTextList& names) {
  viewSet set;
  set.reserve(names.size());
  for (std::string_view name : names) {
    set.insert(name);
  }
  return set;
}

// Deletes whatever objects are left in a working list when a step ends early.
class objectListGuard {
 public:
  explicit objectListGuard(uilObjectList& objects) : objects_(objects) {}
  ~objectListGuard() { deleteObjects(objects_); }
  objectListGuard(const objectListGuard&) = delete;
  objectListGuard& operator=(const objectListGuard&) = delete;

 private:
  uilObjectList& objects_;
};

// ---- Prefixing value references, all values of a file at once ----------------

bool isReferenceStart(std::string_view text, std::size_t position) {
  if (position == 0) {
    return true;
  }
  char before = text[position - 1];
  return before == '+' || before == '-' || before == '*';
}

// findValueReference on views.
std::string_view::size_type referenceIn(std::string_view valueName, std::string_view text) {
  std::string_view::size_type from = 0;
  for (;;) {
    std::string_view::size_type at = text.find(valueName, from);
    if (at == std::string_view::npos || isReferenceStart(text, at)) {
      return at;
    }
    from = at + 1;
  }
}

// Puts prefix in front of the value references of field i exactly as
// calling findValueReference and inserting for each name in ascending order
// would. Only names that occur at a start position (0, or behind "+", "-",
// "*") can change the text, so instead of trying every name, each round
// takes the smallest such name behind the last one applied; the field is
// copied only when one occurs.
void prefixReferencesInField(uilKeyedObject& object, std::size_t i, const nameSearch& names,
                             std::string_view prefix) {
  const std::string_view field = object.field(i);
  std::string_view next;
  if (!names.smallestIn(field, nullptr, isReferenceStart, next)) {
    return;
  }
  std::string text(field);
  for (;;) {
    std::string_view::size_type position = referenceIn(next, text);
    assert(position != std::string_view::npos);
    text.insert(position, prefix);
    const std::string_view last = next;  // a view of the search's own text
    if (!names.smallestIn(text, &last, isReferenceStart, next)) {
      break;
    }
  }
  object.field(i) = text;
}

}  // namespace

void prefixValueReferences(const nameSearch& names, const std::string& handlerName,
                           uilObjectList& copies) {
  if (names.empty()) {
    return;
  }
  const std::string prefix = handlerName + "_";
  for (uilObject* copy : copies) {
    uilKeyedObject& object = keyed(*copy);
    const objectTable& table = object.table();
    for (std::size_t i = 0; i < table.fields.size(); ++i) {
      if ((table.fields[i].uses & kPrefixedValueReferences) != 0) {
        prefixReferencesInField(object, i, names, prefix);
      }
    }
  }
}

// ---- Merging -------------------------------------------------------------------

namespace {

// What the merges of one walk keep from one handler file to the next, so
// that their arrays are made once, not per file.
struct mergeScratch {
  velmoVector<std::string_view> ids;  // views of the atoms' identifiers
  velmoVector<char> marks;            // of the values that are identifiers
};

// Marks, in marks, each value that one of ids names, by its position in
// name order; empty when none can be. ids is sorted on the way.
void markNamedValues(velmoVector<std::string_view>& ids, const runTextMap& values,
                     velmoVector<char>& marks) {
  marks.clear();
  if (ids.empty() || values.empty()) {
    return;
  }
  // Atoms mostly stand in the order of their identifiers; then the views
  // already stand sorted. One walk over both, in name order, marks them.
  if (!std::is_sorted(ids.begin(), ids.end())) {
    std::sort(ids.begin(), ids.end());
  }
  marks.resize(values.size());
  auto id = ids.begin();
  std::size_t position = 0;
  for (const auto& entry : values) {
    const std::string_view name = entry.first;
    int order = -1;  // of the identifier at id against the name, once compared
    while (id != ids.end() && (order = id->compare(name)) < 0) {
      ++id;
    }
    const bool named = id != ids.end() && order == 0;
    marks[position++] = named;
    if (named) {
      ++id;  // the next name is greater: this identifier names no other
    }
  }
}

void mergeFile(uilFile& parent, uilFile& handlerFile, const handlerIndex& handlers,
               mergeScratch& scratch) {
  const std::string name = handlerFile.getName();
  const uilHandler* handler = findHandler(handlers, name);
  if (handler == nullptr) {
    throw uilObjectError(name, "Can't find handler", name);
  }

  // Nothing reads a handler file once it is merged, so its objects serve as
  // their own copies (every merged class copies all of its fields): a copy
  // made only to be released with the tree would cost time and hold the
  // tree's memory twice. A handler has no copy: it stays. The atoms'
  // identifiers are taken on the way, before any is qualified.
  uilObjectList copies;
  objectListGuard guard(copies);
  uilObjectList& objects = handlerFile.getObjects();
  scratch.ids.clear();
  for (auto position = objects.begin(); position != objects.end();) {
    auto next = std::next(position);
    const uilKeyedObject& object = keyed(**position);
    const uilObjectKind kind = object.table().kind;
    if (kind == uilObjectKind::atom) {
      scratch.ids.push_back(object.field(uilAtom::kId));
    }
    if (kind != uilObjectKind::handler) {
      copies.splice(copies.end(), objects, position);
    }
    position = next;
  }
  markNamedValues(scratch.ids, handlerFile.getValues(), scratch.marks);
  qualifyCopies(*handler, copies);

  // The parent's own definition of a name wins over the merged one.
  qualifyValues(*handler, scratch.marks, copies, handlerFile.getValues(), parent.getValues());
  // Each value keeps the place it was read from under its new name; the
  // parent's own definition of a name wins, as for the values. The entries
  // move over as they are, each behind the one before it.
  velmoMap<std::string, valueOrigin>& origins = handlerFile.getValueOrigins();
  if (!origins.empty()) {
    const std::string prefix = std::string(handler->name()) + "_";
    velmoMap<std::string, valueOrigin>& parentOrigins = parent.getValueOrigins();
    for (auto last = parentOrigins.end(); !origins.empty();) {
      auto entry = origins.extract(origins.begin());
      entry.key() = prefix + entry.key();
      last = parentOrigins.insert(last == parentOrigins.end() ? last : std::next(last),
                                  std::move(entry));
    }
  }

  uilObjectList& parentObjects = parent.getObjects();
  parentObjects.splice(parentObjects.end(), copies);
  parent.getIncludeLines().splice(parent.getIncludeLines().end(), handlerFile.getIncludeLines());
  parent.getStringTableLines().splice(parent.getStringTableLines().end(),
                                      handlerFile.getStringTableLines());
}

}  // namespace

velmoVector<char> markAtomIdentifiers(const uilObjectList& objects, const runTextMap& values) {
  velmoVector<std::string_view> ids;  // views of the atoms' fields
  for (const uilObject* object : objects) {
    if (object->getKind() == uilObjectKind::atom) {
      ids.push_back(keyed(*object).field(uilAtom::kId));
    }
  }
  velmoVector<char> marks;
  markNamedValues(ids, values, marks);
  return marks;
}

void mergeHandlerFile(uilFile& parent, uilFile& handlerFile, const handlerIndex& handlers) {
  mergeScratch scratch;
  mergeFile(parent, handlerFile, handlers, scratch);
}

namespace {

// mergeNode with the handler index of the parent's file, built once for all
// of the parent's children, and the scratch of the whole walk.
void mergeSubtree(uilNode* node, const handlerIndex* parentHandlers, mergeScratch& scratch) {
  if (uilNodeList* children = node->getChildren()) {
    assert(node->getFile() != nullptr);
    handlerIndex handlers = indexHandlers(node->getFile()->getHandlers());
    for (uilNode* child : *children) {
      mergeSubtree(child, &handlers, scratch);
    }
  }
  if (uilNode* parent = node->getParent()) {
    assert(parent->getFile() != nullptr && node->getFile() != nullptr);
    mergeFile(*parent->getFile(), *node->getFile(), *parentHandlers, scratch);
  }
}

}  // namespace

// ---- First pass -------------------------------------------------------------------

void resolveObjects(uilNode* root) {
  pruneNode(root);
}

void pruneNode(uilNode* node) {
  uilNodeList* children = node->getChildren();
  uilFile* file = node->getFile();
  if (children == nullptr || file == nullptr || file->getHandlers().empty()) {
    return;
  }
  handlerIndex handlers = indexHandlers(file->getHandlers());
  for (auto position = children->begin(); position != children->end();) {
    uilNode* child = *position;
    uilFile* childFile = child->getFile();
    const uilHandler* handler =
        childFile == nullptr ? nullptr : findHandler(handlers, childFile->getName());
    if (handler != nullptr) {
      pruneHandlerFile(*handler, *childFile);
      pruneNode(child);
      ++position;
    } else {
      deleteSubtree(child);
      delete child;
      position = children->erase(position);
    }
  }
}

namespace {

// pruneObjects with the set of the controls' names.
void pruneNamedObjects(const std::string& title, const viewSet& named, uilObjectList& objects,
                       runTextMap& values) {
  // The keep list holds the title, the names in the controls that some
  // object bears, and the controls of the groups so named. An object stays
  // when its name is in it, which comes down to: its name is the title, is
  // in the controls, or is in the controls of a group the controls name.
  // An object that bears the title is kept as the title and nothing more:
  // a group of that name brings in no controls, even when the controls
  // name it too. The controls are read before any object goes: they may
  // belong to an object of this very list.
  // Views of the controls of groups that stay, so they outlive the walk.
  viewSet reachedThroughGroups;
  for (uilObject* object : objects) {
    const uilKeyedObject& group = keyed(*object);
    if (object->getKind() != uilObjectKind::group || group.name() == title ||
        !named.contains(group.name())) {
      continue;
    }
    if (const runTextList* groupControls = group.controls()) {
      for (std::string_view control : *groupControls) {
        reachedThroughGroups.insert(control);
      }
    }
  }
  for (auto position = objects.begin(); position != objects.end();) {
    uilObject* object = *position;
    const std::string_view name = keyed(*object).name();
    if (name == title || named.contains(name) || reachedThroughGroups.contains(name)) {
      ++position;
      continue;
    }
    if (object->getKind() == uilObjectKind::atom) {
      const std::string_view id = keyed(*object).field(uilAtom::kId);
      if (!isAllDigits(id)) {
        if (auto entry = values.find(id); entry != values.end()) {
          values.erase(entry);
        }
      }
    }
    delete object;
    position = objects.erase(position);
  }
}

// pruneHandlers with the set of the controls' names.
void pruneNamedHandlers(const viewSet& named, uilObjectList& handlers) {
  for (auto position = handlers.begin(); position != handlers.end();) {
    if (named.contains(keyed(**position).name())) {
      ++position;
    } else {
      delete *position;
      position = handlers.erase(position);
    }
  }
}

}  // namespace

void pruneHandlerFile(const uilHandler& handler, uilFile& file) {
  const std::string title = handler.getTitle();
  uilObject* titleObject = findTitleObject(title, file.getObjects());
  // A title naming an atom has no controls to follow: it cannot stand for
  // the handler's form any more than a missing object can.
  if (titleObject == nullptr || titleObject->getControls() == nullptr) {
    uilObjectError error(title, "Can't find object", title);
    // The handler statement that names the title is what is wrong.
    if (handler.getOriginPath() != nullptr && handler.getOriginLine() > 0) {
      error.setLocation(*handler.getOriginPath(), handler.getOriginLine());
    }
    throw error;
  }
  const runTextList& controls = *titleObject->getControls();
  const viewSet named = nameSet(controls);
  pruneNamedObjects(title, named, file.getObjects(), file.getValues());
  pruneNamedHandlers(named, file.getHandlers());
}

uilObject* findTitleObject(const std::string& title, const uilObjectList& objects) {
  for (uilObject* object : objects) {
    if (keyed(*object).name() == title) {
      return object;
    }
  }
  return nullptr;
}

void pruneObjects(const std::string& title, const runTextList& controls, uilObjectList& objects,
                  runTextMap& values) {
  pruneNamedObjects(title, nameSet(controls), objects, values);
}

void pruneHandlers(const runTextList& controls, uilObjectList& handlers) {
  pruneNamedHandlers(nameSet(controls), handlers);
}

// ---- Second pass --------------------------------------------------------------------

void resolveHandlers(uilNode* root) {
  mergeNode(root);
}

void mergeNode(uilNode* node) {
  mergeScratch scratch;
  if (uilNode* parent = node->getParent(); parent != nullptr && parent->getFile() != nullptr) {
    handlerIndex parentHandlers = indexHandlers(parent->getFile()->getHandlers());
    mergeSubtree(node, &parentHandlers, scratch);
  } else {
    mergeSubtree(node, nullptr, scratch);
  }
}

void qualifyCopies(const uilHandler& handler, uilObjectList& copies) {
  const std::string_view title = handler.field(uilHandler::kTitle);
  for (auto position = copies.begin(); position != copies.end(); ++position) {
    if (keyed(**position).name() != title) {
      (*position)->qualifyForHandler(handler);
      continue;
    }
    if ((*position)->getKind() == uilObjectKind::form) {
      position = replaceFormByGroup(copies, position, handler);
    }
    uilKeyedObject& standIn = keyed(**position);
    standIn.qualifyForHandler(handler);
    standIn.rename(handler.name());
    if (standIn.getKind() == uilObjectKind::group) {
      standIn.field(uilGroup::kMnemonic) = handler.field(uilHandler::kMnemonic);
      standIn.field(uilGroup::kEmulationStyle) = handler.field(uilHandler::kEmulationStyle);
      standIn.field(uilGroup::kEmulationOrder) = handler.field(uilHandler::kEmulationOrder);
      standIn.field(uilGroup::kEmulationMenuName) = handler.field(uilHandler::kEmulationMenuName);
    }
  }
}

uilObjectList::iterator replaceFormByGroup(uilObjectList& /*copies*/,
                                           uilObjectList::iterator position,
                                           const uilHandler& handler) {
  uilKeyedObject& form = keyed(**position);
  auto group = new uilGroup(handler.name(), std::string(kGroupClass));
  // The group stands where the title form stood: its controls are the form's.
  group->setOrigin(form.getOriginPath(), form.getOriginLine());
  // The lists share one kind of allocator, so the nodes move as they are.
  group->controls()->splice(group->controls()->end(), *form.controls());
  *position = group;
  delete &form;
  return position;
}

void qualifyValues(const uilHandler& handler, const velmoVector<char>& atomIds,
                   uilObjectList& copies, runTextMap& values, runTextMap& newValues) {
  const std::string_view handlerName = handler.name();
  const std::string_view idStart = handler.field(uilHandler::kIdStart);
  const identifierBase base(idStart);

  // A value is an identifier when a group's order, once qualified, is its
  // new name: the handler's name, "_" and the value's own name. The orders
  // that begin so are held without that prefix (views of the copies'
  // fields), to be found by the value's own name as it stands.
  velmoHashSet<std::string_view> groupOrders;
  std::size_t longestOrder = 0;  // no longer name can be one
  for (const uilObject* copy : copies) {
    if (copy->getKind() == uilObjectKind::group) {
      const std::string_view order = keyed(*copy).field(uilGroup::kEmulationOrder);
      if (order.size() > handlerName.size() && order.starts_with(handlerName) &&
          order[handlerName.size()] == '_') {
        groupOrders.insert(order.substr(handlerName.size() + 1));
        longestOrder = std::max(longestOrder, order.size() - handlerName.size() - 1);
      }
    }
  }

  // Each entry moves over as it is, under its new name. Prefixing touches
  // only positions and help texts, which decide nothing here, so the
  // references of all plain values are prefixed in one go after the table
  // is made. The names come in ascending order, so each goes in behind the
  // one before it.
  nameSearch plainNames;  // views of the old names inside the new keys
  const std::size_t prefixSize = handlerName.size() + 1;
  std::size_t position = 0;
  // The entry behind the one put in last, as a hint (the table finds the
  // place of a name whatever it is given): the next name goes in front of
  // it when it is smaller than that entry's.
  auto next = newValues.end();
  bool nextKnown = false;
  while (!values.empty()) {
    runTextMap::node_type entry = values.extract(values.begin());
    const bool atomId = position < atomIds.size() && atomIds[position] != 0;
    ++position;
    const bool identifier = atomId || (!groupOrders.empty() && entry.key().size() <= longestOrder &&
                                       groupOrders.contains(entry.key().view()));
    if (identifier) {
      runText& text = entry.mapped();
      if (isAllDigits(text)) {
        shiftIdentifier(text, base);
      } else {
        text.insert(text.size(), "+", idStart);
      }
    }
    entry.key().insert(0, handlerName, "_");
    // A name the table holds already keeps its entry; the new one goes.
    const bool inFrontOfNext = nextKnown && (next == newValues.end() ||
                                             entry.key().view() < std::string_view(next->first));
    const auto put = newValues.insert(next, std::move(entry));
    if (!inFrontOfNext) {
      next = std::next(put);
      nextKnown = true;
    }
    if (!identifier) {
      plainNames.insert(std::string_view(put->first).substr(prefixSize));
    }
  }
  prefixValueReferences(plainNames, std::string(handlerName), copies);
}

long findValueReference(const std::string& valueName, const std::string& text) {
  std::string_view::size_type at = referenceIn(valueName, text);
  return at == std::string_view::npos ? -1 : static_cast<long>(at);
}
