// An output stream onto an open file descriptor, written in large blocks.
#include "generator/writer/descriptorOutput.h"

#include <cstring>

#include "files/wholeWrite.h"

// Gathers stream bytes in one block that goes to the descriptor when full or at finish(), which
// must be called because destruction writes nothing.
descriptorBuffer::descriptorBuffer(int descriptor)
    : descriptor_(descriptor), block_(kWriteBlockBytes) {
  setp(block_.data(), block_.data() + block_.size());
}

bool descriptorBuffer::writeOut() {
  if (!failed_ && !writeAllTo(descriptor_, pbase(), static_cast<std::size_t>(pptr() - pbase()))) {
    failed_ = true;
  }
  // The block is emptied even after a failure: its bytes are dropped, and failed_ stops later
  // writes.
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
  // When c is eof there is no byte to store, and not_eof turns it into a success value.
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
    // With 10 bytes free and 25 left, 10 are copied; the next pass finds no room and writes out.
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
