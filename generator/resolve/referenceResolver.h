// Resolving the references of form handlers in the file tree: first each
// handler file is cut down to what its handler's title object reaches, then
// the handler files are merged, bottom up, into the files that include them.
#ifndef FENDRO_GENERATOR_RESOLVE_REFERENCERESOLVER_H_
#define FENDRO_GENERATOR_RESOLVE_REFERENCERESOLVER_H_

#include <string>
#include <string_view>

#include "adapters/velmoContainers.h"
#include "generator/objects/uilObject.h"
#include "generator/reader/uilFile.h"
#include "generator/reader/uilNode.h"
#include "generator/resolve/nameSearch.h"

// ---- First pass: pruning, top down -------------------------------------------

/// Prunes every handler file of the tree below the root; the top-level file
/// itself is never pruned. Throws uilObjectError "Can't find object".
void resolveObjects(uilNode* root);

/// Prunes the handler files below the node, top down. A child whose handler
/// is no longer in the node's file leaves the tree with its subtree.
void pruneNode(uilNode* node);

/// Reduces the file to the handler's title object, what its controls reach,
/// and the handlers they name. A title that names no object, or an object
/// without controls, throws uilObjectError "Can't find object" with the
/// title as source and detail.
void pruneHandlerFile(const uilHandler& handler, uilFile& file);

/// The first object whose name equals the title, or null.
uilObject* findTitleObject(const std::string& title, const uilObjectList& objects);

/// Deletes the objects that are neither the title nor named by the controls
/// (nor, one level deep, by the controls of a group the controls name; a
/// group that bears the title brings in none). A deleted atom with a
/// symbolic identifier takes that value with it.
void pruneObjects(const std::string& title, const runTextList& controls, uilObjectList& objects,
                  runTextMap& values);

/// Deletes the handlers that the controls do not name.
void pruneHandlers(const runTextList& controls, uilObjectList& handlers);

// ---- Second pass: merging, bottom up ---------------------------------------------

/// Merges every handler file of the tree into the file above it, deepest
/// first. Throws uilObjectError "Can't find handler".
void resolveHandlers(uilNode* root);

/// Merges the files below the node into it, then the node's file into its
/// parent's file when it has a parent.
void mergeNode(uilNode* node);

/// The handlers of a file by name: the first of each name, as a walk of the
/// list from its front finds it.
/// The names are views of the handlers' own, which stay in their file.
using handlerIndex = velmoHashMap<std::string_view, const uilHandler*>;
handlerIndex indexHandlers(const uilObjectList& handlers);

/// Merges the handler file's objects, qualified, its qualified values, its
/// include lines and its string-table lines into the parent file, under the
/// parent's handler (from parentHandlers, the index of the parent's
/// handlers) named like the handler file. The contents move: nothing reads
/// a merged handler file again, and only its handlers are left in it.
/// Throws uilObjectError "Can't find handler" with the file's name as
/// source and detail when the parent has no such handler.
void mergeHandlerFile(uilFile& parent, uilFile& handlerFile, const handlerIndex& parentHandlers);

/// Qualifies each copy for the handler; the copy of the title object becomes
/// a group named after the handler and carrying its mnemonic and emulation
/// values (a title form is replaced by a new group first).
void qualifyCopies(const uilHandler& handler, uilObjectList& copies);

/// Puts a new group named after the handler, holding the form's controls, in
/// place of the form at position, and deletes the form. Returns the position
/// of the group.
uilObjectList::iterator replaceFormByGroup(uilObjectList& copies, uilObjectList::iterator position,
                                           const uilHandler& handler);

/// Marks each of the handler file's values, in name order, that one of its
/// atoms has as its identifier, as read, before any atom is qualified: such
/// values are identifiers. Empty when none is marked.
velmoVector<char> markAtomIdentifiers(const uilObjectList& objects, const runTextMap& values);

/// Moves the handler file's values into newValues under their qualified
/// names: identifiers (marked in atomIds, by their position in values, or
/// named by a copy's group order once qualified) shifted by the handler's
/// identifier base, other values unchanged, with the references to them in
/// the copies prefixed. A name that newValues holds already keeps its entry
/// there. values is left empty.
void qualifyValues(const uilHandler& handler, const velmoVector<char>& atomIds,
                   uilObjectList& copies, runTextMap& values, runTextMap& newValues);

/// Puts the handler's name and "_" in front of the first reference to each
/// of the value names, one name after another in ascending order, in every
/// field of the copies whose class's table says it holds value references
/// (the x and y of a form, the x, y and help of an atom). Only names that
/// stand at a reference start can change a text, so each text is searched
/// for those, not tried with every name.
void prefixValueReferences(const nameSearch& valueNames, const std::string& handlerName,
                           uilObjectList& copies);

/// The position of the first occurrence of the value name in the text that
/// stands at the start or behind "+", "-" or "*"; -1 when there is none.
long findValueReference(const std::string& valueName, const std::string& text);

#endif  // FENDRO_GENERATOR_RESOLVE_REFERENCERESOLVER_H_
