// Reading a source's bytes whole.
#include "generator/text/sourceBytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

bool readAllBytes(int descriptor, std::string& bytes) {
  struct stat info;
  std::size_t block = 64 * 1024;
  if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    // One byte more than the size, so that one read sees the end.
    bytes.reserve(bytes.size() + static_cast<std::size_t>(info.st_size) + 1);
  }
  for (;;) {
    std::size_t filled = bytes.size();
    std::size_t room = bytes.capacity() > filled ? bytes.capacity() - filled : block;
    bytes.resize(filled + room);
    ssize_t got = read(descriptor, bytes.data() + filled, room);
    if (got < 0) {
      bytes.resize(filled);
      if (errno == EINTR) {
        continue;
      }
      return false;
    }
    bytes.resize(filled + static_cast<std::size_t>(got));
    if (got == 0) {
      return true;
    }
  }
}

bytesStream::bytesStream(std::string_view bytes) : std::istream(nullptr), buffer_(bytes) {
  rdbuf(&buffer_);
  pword(kSlot) = this;
}
