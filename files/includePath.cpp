// Opening a file by the name an include statement gives: the drive and colon
// rules, then the name itself, then each -I directory in order.
#include "files/includePath.h"

#include <fcntl.h>
#include <unistd.h>

openedFile openFileForReading(const std::string& path) {
  openedFile opened;
  if (path.empty()) {
    return opened;
  }
  int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return opened;
  }
  if (fstat(descriptor, &opened.info) != 0 || S_ISDIR(opened.info.st_mode)) {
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
  for (const std::string& directory : directories) {
    std::string candidate = directory + "/" + path;
    opened = openFileForReading(candidate);
    if (opened.descriptor >= 0) {
      path = std::move(candidate);
      return opened;
    }
  }
  return opened;
}
