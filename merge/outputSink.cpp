// The merged output file, written in large blocks and put in place whole.
#include "merge/outputSink.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "files/folderOf.h"
#include "files/wholeWrite.h"
#include "merge/mergeFailure.h"

namespace {

// Links followed from the output name before giving up, as the system does.
constexpr int kMaxLinks = 40;

// The file a link at path points to, through any chain of links; the
// path itself when it is no link. Empty after too many links.
std::string followLinks(const std::string& path) {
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

}  // namespace

outputSink::~outputSink() {
  abandon();
}

bool outputSink::open(const std::string& name) {
  name_ = name;
  if (name.empty() || name.back() == '/') {
    return false;
  }
  destination_ = followLinks(name);
  if (destination_.empty()) {
    return false;
  }
  struct stat info;
  bool existing = stat(destination_.c_str(), &info) == 0;
  if (existing && !S_ISREG(info.st_mode)) {
    // A device, a pipe or a terminal is written as it stands; a directory
    // does not open.
    direct_ = true;
    descriptor_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  } else {
    if (!scratch_.createBeside(destination_)) {
      return false;
    }
    descriptor_ = scratch_.descriptor();
    if (existing) {
      hasTarget_ = true;
      targetDevice_ = info.st_dev;
      targetInode_ = info.st_ino;
      // The new file keeps the old one's owner where the system allows it.
      (void)fchown(descriptor_, info.st_uid, info.st_gid);
    }
    fchmod(descriptor_, existing ? (info.st_mode & 07777) : modeForNewFile());
  }
  if (descriptor_ < 0) {
    return false;
  }
  buffer_.resize(kWriteBlockBytes);
  used_ = 0;
  return true;
}

bool outputSink::flush() {
  bool complete = writeAllTo(descriptor_, buffer_.data(), used_);
  used_ = 0;
  return complete;
}

void outputSink::makeRoom(std::string_view bytes) {
  bool complete = flush();
  // A block at least half the buffer goes out without being copied first.
  if (complete && bytes.size() >= buffer_.size() / 2) {
    complete = writeAllTo(descriptor_, bytes.data(), bytes.size());
  } else if (complete) {
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    used_ = bytes.size();
  }
  if (!complete) {
    failed_ = true;
    failMerge("\nERROR : Unable to write output file %s\n\n", name_.c_str());
  }
}

void outputSink::close() {
  bool complete = flush();
  if (direct_) {
    complete = ::close(descriptor_) == 0 && complete;
  } else {
    complete = scratch_.closeDescriptor() && complete;
    complete = complete && scratch_.renameTo(destination_);
  }
  descriptor_ = -1;
  if (!complete) {
    failed_ = true;
    abandon();
    failMerge("\nERROR : Unable to write output file %s\n\n", name_.c_str());
  }
}

void outputSink::abandon() {
  if (descriptor_ < 0 && !scratch_.exists()) {
    return;
  }
  if (direct_) {
    // Nothing to put back on a device or pipe: what went out stays out.
    if (!failed_) {
      flush();
    }
    ::close(descriptor_);
  } else {
    scratch_.closeDescriptor();
    scratch_.remove();
  }
  descriptor_ = -1;
  used_ = 0;
}
