// Reading a form-handler source and, through the references of its form
// handlers, the handler files below it into the file tree.
#ifndef FENDRO_GENERATOR_READER_SOURCEREADER_H_
#define FENDRO_GENERATOR_READER_SOURCEREADER_H_

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "files/includePath.h"
#include "generator/objects/uilObject.h"
#include "generator/reader/uilNode.h"

/// How deep handler files may be nested below the top-level source; a file
/// at this depth is refused like a cycle. C preprocessors stop at the same
/// depth, and no sensible source comes near it.
constexpr std::size_t kMaxHandlerDepth = 200;

/// A new object for an object header line, owned by the caller: a uilForm for
/// the class text "QarnForm", a uilGroup for "QarnGroup", a uilHandler for
/// "QarnFormHandler", and a uilAtom for any other class text. The token
/// errors of the header pass through.
uilObject* createObject(std::string_view line);

/// The name searched for a file reference: the reference itself, or the part
/// that the "$" rule cuts from it.
std::string sourceSearchName(const std::string& reference);

/// The path under which the file of the reference is found, directly or
/// under one of the directories; the file stays open in file, and is read
/// through it. Throws uilMissingSource when it is found nowhere.
std::string resolveSourcePath(const std::string& reference, const includeDirectories& directories,
                              openedFile& file);

/// A source file as the tree is about to read it.
struct sourceVisit {
  const std::string& reference;  ///< as the handler names it (the source's own path at the top)
  const std::string& path;       ///< where it was found
  const struct stat& info;       ///< what the system says of it
  std::size_t depth;             ///< 0 for the source, 1 for its handler files, ...
  const std::string& handler;    ///< the form handler that names it; empty at the top
};

/// Told of each source file as the tree is read from it, before it is
/// checked and read. It may end the run by throwing.
using sourceObserver = std::function<void(const sourceVisit& visit)>;

/// What reading a tree needs besides the files: where handler files are
/// searched, and who hears of each file read.
struct treeReading {
  includeDirectories directories;
  sourceObserver observer;
  /// Every file keeps where each of its values was read (getValueOrigins).
  bool valueOrigins = false;
};

/// The top-level source as the caller opened and tested it: the path it was
/// found under, what the system said of it, and its bytes when the caller
/// holds them all, else a descriptor open on it (a regular file, read from
/// its start). It is never looked up again by its name.
struct openedSource {
  std::string path;
  struct stat info {};
  std::string_view bytes;
  bool whole = false;  // bytes are the whole file
  int descriptor = -1;
};

/// Reads the file of the reference into node (which must have no file yet)
/// and gives it the name; then, depth-first, the handler files of its form
/// handlers into new child nodes. Throws uilFileError ("Can't open", "Empty
/// file: ", and for a handler file reached again through its own handlers or
/// nested too deeply); token errors pass through. Nodes made before an error
/// stay in the tree; the file being read is not attached.
void readFileTree(const std::string& reference, uilNode* node, const std::string& name,
                  const treeReading& how);

/// readFileTree of the top-level source the caller opened, into the root,
/// with the empty name.
void readSourceTree(const openedSource& source, uilNode* root, const treeReading& how);

/// Deletes every node below node, bottom up, and sets node's parent to none.
/// The node itself stays.
void deleteSubtree(uilNode* node);

#endif  // FENDRO_GENERATOR_READER_SOURCEREADER_H_
