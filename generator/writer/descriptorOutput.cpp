// An output stream onto an open file descriptor, written in large blocks.
#include "generator/writer/descriptorOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

descriptorBuffer::descriptorBuffer(int descriptor) : descriptor_(descriptor), block_(kBlockBytes) {
  setp(block_.data(), block_.data() + block_.size());
}

bool descriptorBuffer::writeOut() {
  const char* at = pbase();
  std::size_t left = static_cast<std::size_t>(pptr() - pbase());
  while (left > 0 && !failed_) {
    ssize_t written = ::write(descriptor_, at, left);
    if (written < 0 && errno == EINTR) {
      continue;
    }
    if (written <= 0) {
      failed_ = true;
      break;
    }
    at += written;
    left -= static_cast<std::size_t>(written);
  }
  setp(block_.data(), block_.data() + block_.size());
  return !failed_;
}

descriptorBuffer::int_type descriptorBuffer::overflow(int_type c) {
  if (!writeOut()) {
    return traits_type::eof();
  }
  if (!traits_type::eq_int_type(c, traits_type::eof())) {
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
  }
  return traits_type::not_eof(c);
}

std::streamsize descriptorBuffer::xsputn(const char* bytes, std::streamsize count) {
  std::streamsize done = 0;
  while (done < count) {
    std::streamsize room = epptr() - pptr();
    if (room == 0) {
      if (!writeOut()) {
        return done;
      }
      continue;
    }
    std::streamsize part = count - done < room ? count - done : room;
    std::memcpy(pptr(), bytes + done, static_cast<std::size_t>(part));
    pbump(static_cast<int>(part));
    done += part;
  }
  return done;
}

bool descriptorBuffer::finish() {
  return writeOut();
}
