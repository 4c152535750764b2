// Reading a source's bytes whole.
#include "generator/text/sourceBytes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace {

constexpr std::size_t kGrowth = 64 * 1024;
constexpr std::size_t kEndProbe = 512;

}  // namespace

bool readAllBytes(int descriptor, std::string& bytes) {
  struct stat info;
  std::size_t block = kGrowth;
  if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
    // One byte more than the size, so that one read sees the end.
    block = static_cast<std::size_t>(info.st_size) + 1;
    bytes.reserve(bytes.size() + block);
  }
  for (;;) {
    // Each read asks for the bytes expected, not for the whole room the
    // buffer has kept from a larger file: the room made is filled with
    // zeros first.
    std::size_t filled = bytes.size();
    std::size_t room = block;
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
    // A read short of its room mostly came to the end: the next one only
    // has to see that.
    block = static_cast<std::size_t>(got) < room ? kEndProbe : std::max(room, kGrowth);
  }
}

bytesStream::bytesStream(std::string_view bytes) : std::istream(nullptr), buffer_(bytes) {
  rdbuf(&buffer_);
  pword(kSlot) = this;
}
