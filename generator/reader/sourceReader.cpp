// Reading the file tree: finding each source, reading it, and hanging the
// handler files it names below it.
#include "generator/reader/sourceReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "files/descriptorGuard.h"
#include "files/includePath.h"
#include "generator/errors/missingSource.h"
#include "generator/errors/uilException.h"
#include "generator/objects/objectClassNames.h"
#include "generator/objects/uilKeyedObject.h"
#include "generator/reader/uilFile.h"
#include "generator/text/lineScanner.h"
#include "generator/text/sourceBytes.h"
#include "generator/text/sourceLine.h"

namespace {

// What makes a file the same file again: its device and inode when the path
// can be looked at, else the path text itself.
struct fileIdentity {
  bool known = false;
  struct stat status {};
  std::string path;

  bool operator==(const fileIdentity& other) const {
    if (known && other.known) {
      return status.st_dev == other.status.st_dev && status.st_ino == other.status.st_ino;
    }
    return path == other.path;
  }
};

fileIdentity identityOf(const std::string& path, const struct stat* info) {
  fileIdentity identity;
  identity.path = path;
  identity.known = info != nullptr;
  if (info != nullptr) {
    identity.status = *info;
  }
  return identity;
}

// The files from the top-level source down to the node being read. A file's
// subtree depends on nothing but the file's own text, so meeting one of them
// again below itself would repeat forever.
using fileChain = std::vector<fileIdentity>;

// What one reading of a tree keeps from file to file: the chain, and the
// buffer each handler file is read into (a file is parsed whole before the
// first of its handler files is read, so one buffer serves them all).
struct treeWalk {
  fileChain chain;
  std::string bytes;
  /// What the merge puts in front of the names of the file being read: the
  /// name of each handler above it and "_".
  std::size_t prefixBytes = 0;
};

void readFileTreeAt(const std::string& reference, uilNode* node, const std::string& name,
                    treeWalk& walk, const treeReading& how);

// Reads the file found at path, whose bytes are given, into node; then its
// handler files below it.
void readFileAt(const std::string& reference, const std::string& path, const struct stat* info,
                std::string_view bytes, uilNode* node, const std::string& name, treeWalk& walk,
                const treeReading& how) {
  fileChain& chain = walk.chain;
  fileIdentity identity = identityOf(path, info);
  if (how.observer && identity.known) {
    how.observer(sourceVisit{reference, path, identity.status, chain.size(), name});
  }
  for (const fileIdentity& above : chain) {
    if (above == identity) {
      throw uilFileError(path, "Cyclic handler reference:", path);
    }
  }
  if (chain.size() >= kMaxHandlerDepth) {
    throw uilFileError(path, "Handler files nested too deeply:", path);
  }

  bytesStream in(bytes);
  std::unique_ptr<uilFile> file(new uilFile());
  try {
    const growthRoom room(walk.prefixBytes);
    file->readSource(in, how.valueOrigins);
  } catch (const uilFileError& error) {
    // The reader knows no path; the banner names the file that was empty.
    throw uilFileError(path, error.getMessage(), path);
  } catch (uilException& error) {
    // A statement error is about the line just read.
    if (error.getLocation() == nullptr) {
      error.setLocation(path, sourceLinesRead(in));
    }
    throw;
  }
  file->setName(name);
  // The objects remember the file they came from, whichever file they are
  // merged into later.
  const std::string* origin = keptSourcePath(path);
  for (uilObjectList* objects : {&file->getObjects(), &file->getHandlers()}) {
    for (uilObject* object : *objects) {
      keyed(*object).setOrigin(origin, keyed(*object).getOriginLine());
    }
  }
  for (auto& [valueName, valueAt] : file->getValueOrigins()) {
    valueAt.path = origin;
  }
  node->setFile(file.release());

  uilFile* read = node->getFile();
  if (read->getHandlerReferenceCount() == 0) {
    return;
  }
  node->makeChildren();
  chain.push_back(std::move(identity));
  auto handler = read->getHandlers().begin();
  for (const std::string& childReference : read->getHandlerReferences()) {
    uilNode* child = new uilNode();
    try {
      node->appendChild(child);
    } catch (...) {
      delete child;
      throw;
    }
    child->setParent(node);
    try {
      const std::size_t outerPrefix = walk.prefixBytes;
      walk.prefixBytes += keyed(**handler).name().size() + 1;
      readFileTreeAt(childReference, child, std::string(keyed(**handler).name()), walk, how);
      walk.prefixBytes = outerPrefix;
    } catch (uilException& error) {
      // A handler file that cannot be read is the fault of the handler
      // statement naming it, as a missing include is the include line's.
      if (error.getLocation() == nullptr && keyed(**handler).getOriginLine() > 0) {
        error.setLocation(path, keyed(**handler).getOriginLine());
      }
      throw;
    } catch (uilMissingSource& missing) {
      if (missing.getLocation() == nullptr && keyed(**handler).getOriginLine() > 0) {
        missing.setLocation(path, keyed(**handler).getOriginLine());
      }
      throw;
    }
    ++handler;
  }
  chain.pop_back();
}

void readFileTreeAt(const std::string& reference, uilNode* node, const std::string& name,
                    treeWalk& walk, const treeReading& how) {
  openedFile opened;
  std::string path = resolveSourcePath(reference, how.directories, opened);
  // The file is read whole through the descriptor that found it, and closed
  // before its handler files are opened.
  walk.bytes.clear();
  {
    descriptorGuard guard(opened.descriptor);
    if (!readAllBytes(opened.descriptor, walk.bytes)) {
      throw uilFileError(path, "Can't open", path);
    }
  }
  readFileAt(reference, path, &opened.info, walk.bytes, node, name, walk, how);
}

}  // namespace

uilObject* createObject(std::string_view line) {
  // Views of the line: the object copies both texts into its own.
  std::string nameScratch;
  std::string classScratch;
  const std::string_view name = objectNameView(line, nameScratch);
  const std::string_view className = objectClassView(line, classScratch);
  return newObject(kindOfClass(className), name, className);
}

std::string sourceSearchName(const std::string& reference) {
  std::string::size_type dollar = reference.find('$');
  if (dollar == std::string::npos) {
    return reference;
  }
  // The variable behind "$" is not looked up: the name is what follows the
  // first "/" behind it, at most length - 8 characters of it.
  std::string::size_type slash = reference.find('/', dollar);
  std::string::size_type begin = slash == std::string::npos ? 0 : slash + 1;
  if (reference.size() < 8) {
    return reference.substr(begin);
  }
  return reference.substr(begin, reference.size() - 8);
}

std::string resolveSourcePath(const std::string& reference, const includeDirectories& directories,
                              openedFile& file) {
  std::string name = sourceSearchName(reference);
  std::string path;
  file = openIncludeFile(name, directories, path);
  if (file.descriptor < 0) {
    throw uilMissingSource(name);
  }
  return path;
}

void readFileTree(const std::string& reference, uilNode* node, const std::string& name,
                  const treeReading& how) {
  treeWalk walk;
  readFileTreeAt(reference, node, name, walk, how);
}

void readSourceTree(const openedSource& source, uilNode* root, const treeReading& how) {
  treeWalk walk;
  if (source.whole) {
    readFileAt(source.path, source.path, &source.info, source.bytes, root, "", walk, how);
    return;
  }
  std::string bytes;
  if (::lseek(source.descriptor, 0, SEEK_SET) != 0 || !readAllBytes(source.descriptor, bytes)) {
    throw uilFileError(source.path, "Can't open", source.path);
  }
  readFileAt(source.path, source.path, &source.info, bytes, root, "", walk, how);
}

void deleteSubtree(uilNode* node) {
  if (uilNodeList* children = node->getChildren()) {
    while (!children->empty()) {
      uilNode* child = children->front();
      deleteSubtree(child);
      delete child;
      children->pop_front();
    }
  }
  node->setParent(nullptr);
}
