// Reading the file tree: finding each source, reading it, and hanging the
// handler files it names below it.
#include "generator/reader/sourceReader.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <vector>

#include "files/includePath.h"
#include "generator/errors/missingSource.h"
#include "generator/errors/uilException.h"
#include "generator/objects/objectClassNames.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilForm.h"
#include "generator/objects/uilGroup.h"
#include "generator/objects/uilHandler.h"
#include "generator/reader/lineScanner.h"
#include "generator/reader/sourceLine.h"
#include "generator/reader/uilFile.h"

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

fileIdentity identityOf(const std::string& path) {
  fileIdentity identity;
  identity.path = path;
  identity.known = ::stat(path.c_str(), &identity.status) == 0;
  return identity;
}

// The files from the top-level source down to the node being read. A file's
// subtree depends on nothing but the file's own text, so meeting one of them
// again below itself would repeat forever.
using fileChain = std::vector<fileIdentity>;

void readFileTreeAt(const std::string& reference, uilNode* node, const std::string& name,
                    fileChain& chain, const sourceObserver& observer, bool valueOrigins) {
  std::string path = resolveSourcePath(reference);
  fileIdentity identity = identityOf(path);
  if (observer && identity.known) {
    observer(sourceVisit{reference, path, identity.status, chain.size(), name});
  }
  for (const fileIdentity& above : chain) {
    if (above == identity) {
      throw uilFileError(path, "Cyclic handler reference:", path);
    }
  }
  if (chain.size() >= kMaxHandlerDepth) {
    throw uilFileError(path, "Handler files nested too deeply:", path);
  }

  std::ifstream in(path);
  if (!in.is_open()) {
    throw uilFileError(path, "Can't open", path);
  }
  std::unique_ptr<uilFile> file(new uilFile());
  try {
    file->readSource(in, valueOrigins);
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
  in.close();
  // The objects remember the file they came from, whichever file they are
  // merged into later.
  const std::string* origin = keptSourcePath(path);
  for (uilObjectList* objects : {&file->getObjects(), &file->getHandlers()}) {
    for (uilObject* object : *objects) {
      object->setOrigin(origin, object->getOriginLine());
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
      readFileTreeAt(childReference, child, (*handler)->getName(), chain, observer, valueOrigins);
    } catch (uilException& error) {
      // A handler file that cannot be read is the fault of the handler
      // statement naming it, as a missing include is the include line's.
      if (error.getLocation() == nullptr && (*handler)->getOriginLine() > 0) {
        error.setLocation(path, (*handler)->getOriginLine());
      }
      throw;
    } catch (uilMissingSource& missing) {
      if (missing.getLocation() == nullptr && (*handler)->getOriginLine() > 0) {
        missing.setLocation(path, (*handler)->getOriginLine());
      }
      throw;
    }
    ++handler;
  }
  chain.pop_back();
}

}  // namespace

uilObject* createObject(const std::string& line) {
  std::string name = readObjectName(line);
  std::string className = readObjectClass(line);
  if (className == kFormClass) {
    return new uilForm(name, className);
  }
  if (className == kGroupClass) {
    return new uilGroup(name, className);
  }
  if (className == kHandlerClass) {
    return new uilHandler(name, className);
  }
  return new uilAtom(name, className);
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

std::string resolveSourcePath(const std::string& reference) {
  std::string name = sourceSearchName(reference);
  std::string path;
  openedFile file = openIncludeFile(name, path);
  if (file.descriptor < 0) {
    throw uilMissingSource(name);
  }
  ::close(file.descriptor);
  return path;
}

void readFileTree(const std::string& reference, uilNode* node, const std::string& name,
                  const sourceObserver& observer, bool valueOrigins) {
  fileChain chain;
  readFileTreeAt(reference, node, name, chain, observer, valueOrigins);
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
