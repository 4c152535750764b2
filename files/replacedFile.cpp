// A file the run writes under a name it was given, put in place whole.
#include "files/replacedFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "files/folderOf.h"

namespace {

// Links followed from a name that leads to no file yet, as the system does.
constexpr int kMaxLinks = 40;

// Where a new file made under path lands: the end of its chain of links
// when it is a link that points to no file yet, else the path itself.
// Empty after too many links.
std::string newFileTarget(const std::string& path) {
  std::string at = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat info;
    if (lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
      return at;
    }
    std::vector<char> target(static_cast<std::size_t>(info.st_size > 0 ? info.st_size : 255) + 2);
    ssize_t length = readlink(at.c_str(), target.data(), target.size());
    if (length < 0 || static_cast<std::size_t>(length) >= target.size()) {
      return std::string();
    }
    std::string next(target.data(), static_cast<std::size_t>(length));
    at = next[0] == '/' ? next : folderOf(at) + "/" + next;
  }
  return std::string();
}

// The path the kernel reached when it opened the descriptor (its links
// followed); empty when it cannot say.
std::string pathOpenedAs(int descriptor) {
  std::string link = "/proc/self/fd/" + std::to_string(descriptor);
  std::vector<char> target(4096);
  for (;;) {
    ssize_t length = readlink(link.c_str(), target.data(), target.size());
    if (length < 0) {
      return std::string();
    }
    if (static_cast<std::size_t>(length) < target.size()) {
      std::string path(target.data(), static_cast<std::size_t>(length));
      return path[0] == '/' ? path : std::string();
    }
    target.resize(target.size() * 2);
  }
}

}  // namespace

replacedFile::~replacedFile() {
  abandon();
  if (held_ >= 0) {
    close(held_);
  }
}

bool replacedFile::open(const std::string& name) {
  if (name.empty() || name.back() == '/') {
    return false;
  }
  // The kernel follows the links; what it opened says what the name is.
  held_ = ::open(name.c_str(), O_PATH | O_CLOEXEC);
  struct stat info;
  if (held_ >= 0) {
    if (fstat(held_, &info) != 0 || S_ISDIR(info.st_mode)) {
      return false;
    }
    if (!S_ISREG(info.st_mode)) {
      // A device, a pipe or a terminal is written as it stands.
      close(held_);
      held_ = -1;
      direct_ = true;
      descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
      return descriptor_ >= 0;
    }
    struct stat named;
    bool isLink = lstat(name.c_str(), &named) == 0 && S_ISLNK(named.st_mode);
    destination_ = isLink ? pathOpenedAs(held_) : name;
    hasTarget_ = true;
    targetDevice_ = info.st_dev;
    targetInode_ = info.st_ino;
  } else {
    if (errno != ENOENT) {
      return false;
    }
    destination_ = newFileTarget(name);
    struct stat folder;
    if (destination_.empty() || stat(folderOf(destination_).c_str(), &folder) != 0) {
      return false;
    }
    folderDevice_ = folder.st_dev;
    folderInode_ = folder.st_ino;
    leaf_ = destination_.substr(destination_.rfind('/') + 1);
  }
  if (destination_.empty() || !scratch_.createBeside(destination_)) {
    return false;
  }
  descriptor_ = scratch_.descriptor();
  if (hasTarget_) {
    // The new file keeps the old one's owner where the system allows it.
    (void)fchown(descriptor_, info.st_uid, info.st_gid);
  }
  fchmod(descriptor_, hasTarget_ ? (info.st_mode & 07777) : modeForNewFile());
  return true;
}

bool replacedFile::replacesAScratchFile() const {
  return hasTarget_ && isScratchFileOfTheRun(targetDevice_, targetInode_);
}

bool replacedFile::samePlaceAs(const replacedFile& other) const {
  if (direct_ || other.direct_ || hasTarget_ != other.hasTarget_) {
    return false;
  }
  if (hasTarget_) {
    return targetDevice_ == other.targetDevice_ && targetInode_ == other.targetInode_;
  }
  return folderDevice_ == other.folderDevice_ && folderInode_ == other.folderInode_ &&
         leaf_ == other.leaf_;
}

bool replacedFile::finishWriting() {
  if (descriptor_ < 0) {
    return true;
  }
  bool complete;
  if (direct_) {
    complete = ::close(descriptor_) == 0 || errno == EINTR;
  } else {
    complete = scratch_.closeDescriptor();
  }
  descriptor_ = -1;
  return complete;
}

bool replacedFile::putInPlace() {
  return direct_ || !scratch_.exists() || scratch_.renameTo(destination_);
}

void replacedFile::abandon() {
  if (direct_ && descriptor_ >= 0) {
    // Nothing to put back on a device or pipe: what went out stays out.
    ::close(descriptor_);
  }
  if (!direct_) {
    scratch_.closeDescriptor();
    if (scratch_.exists()) {
      scratch_.remove();
    }
  }
  descriptor_ = -1;
}
