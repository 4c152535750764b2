// Opening a file by the name an include statement gives: the drive and colon
// rules, then the name itself, then each -I directory in order.
#include "merge/includePath.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::vector<std::string>& directoryList() {
  static std::vector<std::string> list;
  return list;
}

}  // namespace

void setIncludeDirectories(std::vector<std::string> directories) {
  directoryList() = std::move(directories);
}

const std::vector<std::string>& includeDirectories() { return directoryList(); }

FILE* openFileOnly(const std::string& path, const char* mode) {
  if (path.empty()) {
    return nullptr;
  }
  FILE* file = fopen(path.c_str(), mode);
  if (file == nullptr) {
    return nullptr;
  }
  struct stat info;
  if (fstat(fileno(file), &info) != 0 || S_ISDIR(info.st_mode)) {
    fclose(file);
    return nullptr;
  }
  return file;
}

namespace {

// The search itself: tryOpen(candidate) answers whether the candidate opened.
template <class opener>
bool searchInclude(const std::string& name, std::string& path, opener tryOpen) {
  // A drive letter ("C:x.uil") is taken as it stands, and never searched for.
  if (name.size() >= 2 && name[1] == ':') {
    path = name;
    return tryOpen(path);
  }
  // "lib:forms.uil" names lib/forms.uil; the search starts at the third
  // character so that a drive-like or leading colon stays.
  path = name;
  if (path.size() > 2) {
    std::string::size_type colon = path.find(':', 2);
    if (colon != std::string::npos) {
      path[colon] = '/';
    }
  }
  if (path.empty()) {
    return false;
  }
  if (tryOpen(path)) {
    return true;
  }
  for (const std::string& directory : directoryList()) {
    std::string candidate = directory + "/" + path;
    if (tryOpen(candidate)) {
      path = std::move(candidate);
      return true;
    }
  }
  return false;
}

}  // namespace

FILE* openIncludeFile(const std::string& name, const char* mode, std::string& path) {
  FILE* file = nullptr;
  searchInclude(name, path, [&](const std::string& candidate) {
    file = openFileOnly(candidate, mode);
    return file != nullptr;
  });
  return file;
}

openedFile openIncludeDescriptor(const std::string& name, std::string& path) {
  openedFile opened;
  searchInclude(name, path, [&](const std::string& candidate) {
    if (candidate.empty()) {
      return false;
    }
    int fd = open(candidate.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
      return false;
    }
    struct stat info;
    if (fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
      close(fd);
      return false;
    }
    opened.descriptor = fd;
    opened.info = info;
    return true;
  });
  return opened;
}
