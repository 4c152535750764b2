// Files a run makes for itself, and their removal when the run is
// interrupted.
#include "files/scratchFile.h"

#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "files/cleanupSignals.h"
#include "files/folderOf.h"
#include "files/uniqueFile.h"

// The names the signal handler removes. Entries are linked in and out with
// the cleanup signals blocked, so the handler never sees one half made;
// it only reads the list and calls unlink, which is safe in a handler.
struct registration {
  registration* next;
  registration* previous;
  char* path;
  dev_t device;
  ino_t inode;
};

namespace {

registration* volatile liveScratchFiles = nullptr;

// Links a copy of the path in; null when memory runs out (the caller then
// removes the file it made).
registration* enlist(const std::string& path, const struct stat& info) {
  registration* entry = static_cast<registration*>(malloc(sizeof(registration)));
  char* copy = strdup(path.c_str());
  if (entry == nullptr || copy == nullptr) {
    free(entry);
    free(copy);
    return nullptr;
  }
  entry->path = copy;
  entry->device = info.st_dev;
  entry->inode = info.st_ino;
  entry->previous = nullptr;
  entry->next = liveScratchFiles;
  if (entry->next != nullptr) {
    entry->next->previous = entry;
  }
  liveScratchFiles = entry;
  return entry;
}

void delist(registration* entry) {
  if (entry->previous != nullptr) {
    entry->previous->next = entry->next;
  } else {
    liveScratchFiles = entry->next;
  }
  if (entry->next != nullptr) {
    entry->next->previous = entry->previous;
  }
  free(entry->path);
  free(entry);
}

}  // namespace

void removeEveryScratchFile() {
  for (registration* entry = liveScratchFiles; entry != nullptr; entry = entry->next) {
    unlink(entry->path);
  }
}

bool isScratchFileOfTheRun(dev_t device, ino_t inode) {
  for (registration* entry = liveScratchFiles; entry != nullptr; entry = entry->next) {
    if (entry->device == device && entry->inode == inode) {
      return true;
    }
  }
  return false;
}

scratchFile::~scratchFile() {
  if (exists()) {
    remove();
  }
  if (descriptor_ >= 0) {
    close(descriptor_);
  }
}

bool scratchFile::create(const std::string& directory, const std::string& prefix) {
  std::string name;
  cleanupSignalsBlocked blocked;
  int descriptor = createUniqueFile(directory, prefix, name);
  if (descriptor < 0) {
    return false;
  }
  struct stat info;
  registration* entry = fstat(descriptor, &info) == 0 ? enlist(name, info) : nullptr;
  if (entry == nullptr) {
    unlink(name.c_str());
    close(descriptor);
    return false;
  }
  name_ = name;
  descriptor_ = descriptor;
  registration_ = entry;
  return true;
}

bool scratchFile::createBeside(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
  return create(folderOf(path), "." + leaf + ".fendro");
}

unsigned modeForNewFile() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool scratchFile::closeDescriptor() {
  if (descriptor_ < 0) {
    return true;
  }
  int status = close(descriptor_);
  descriptor_ = -1;
  return status == 0 || errno == EINTR;
}

void scratchFile::forget() {
  cleanupSignalsBlocked blocked;
  if (registration_ != nullptr) {
    delist(registration_);
    registration_ = nullptr;
  }
  name_.clear();
}

bool scratchFile::renameTo(const std::string& path) {
  // An interrupt comes before the rename (the file goes) or after it (the
  // file is in place), never between the rename and the list.
  cleanupSignalsBlocked blocked;
  if (std::rename(name_.c_str(), path.c_str()) != 0) {
    remove();
    return false;
  }
  forget();
  return true;
}

bool scratchFile::remove() {
  bool removed = unlink(name_.c_str()) == 0 || errno == ENOENT;
  forget();
  return removed;
}
