// An absolute path to the file that opened, resolved by the system.
#include "files/absolutePath.h"

#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The current directory, or none when it has no name any more.
bool currentDirectory(std::string& here) {
  std::vector<char> buffer(PATH_MAX);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) {
      return false;
    }
    buffer.resize(buffer.size() * 2);
  }
  here = buffer.data();
  return true;
}

}  // namespace

std::string absolutePath(const std::string& path) {
  std::string::size_type slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
  std::unique_ptr<char, decltype(&free)> resolved(realpath(folder.c_str(), nullptr), &free);
  if (resolved != nullptr) {
    std::string result = resolved.get();
    if (result.back() != '/') {
      result.push_back('/');
    }
    return result + last;
  }
  std::string here;
  if (path.empty() || path[0] == '/' || !currentDirectory(here)) {
    return path;
  }
  return here + "/" + path;
}
