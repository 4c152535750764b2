// Writing bytes to a descriptor to the last one.
#include "files/wholeWrite.h"

#include <unistd.h>

#include <cerrno>

bool writeAllTo(int descriptor, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t written = ::write(descriptor, bytes, size);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}
