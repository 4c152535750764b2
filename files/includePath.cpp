// Opening a file by the name an include statement gives: the drive and colon
// rules, then the name itself, then each -I directory in order.
#include "files/includePath.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace {

// A name longer than the system allows names no file either.
bool isMissing(int error) {
  return error == ENOENT || error == ENOTDIR || error == EISDIR || error == ENAMETOOLONG;
}

}  // namespace

bool openedFile::missing() const {
  return isMissing(error);
}

openedFile openFileForReading(const std::string& path) {
  openedFile opened;
  if (path.empty()) {
    opened.error = ENOENT;
    return opened;
  }
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    opened.error = errno;
    return opened;
  }
  if (fstat(descriptor, &opened.info) != 0) {
    opened.error = errno;
  } else if (S_ISDIR(opened.info.st_mode)) {
    opened.error = EISDIR;
  }
  if (opened.error != 0) {
    close(descriptor);
    return opened;
  }
  opened.descriptor = descriptor;
  return opened;
}

openedFile openIncludeFile(const std::string& name, const includeDirectories& directories,
                           std::string& path) {
  // A drive letter ("C:x.uil") is taken as it stands, and never searched for.
  if (name.size() >= 2 && name[1] == ':') {
    path = name;
    return openFileForReading(path);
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
  openedFile opened = openFileForReading(path);
  if (opened.descriptor >= 0 || path.empty()) {
    return opened;
  }
  int error = opened.error;
  for (const std::string& directory : directories) {
    std::string candidate = directory + "/" + path;
    opened = openFileForReading(candidate);
    if (opened.descriptor >= 0) {
      path = std::move(candidate);
      return opened;
    }
    if (isMissing(error)) {
      error = opened.error;
    }
  }
  opened.error = error;
  return opened;
}
