// The one way the merge reports a failure: a message on standard error,
// then the run ends with status -1.
#include "merge/mergeFailure.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string_view>

#include "files/diagnosticStyle.h"

namespace {

// Formats and writes the message. The classic form is
// written straight from the format, with nothing allocated: the message
// may be about memory running out.
void report(const failurePlace* place, const char* format, va_list args) {
  // The progress printed so far comes first where both streams meet.
  fflush(stdout);
  bool written = false;
  if (gnuDiagnostics()) {
    try {
      va_list size;
      va_copy(size, args);
      const int length = vsnprintf(nullptr, 0, format, size);
      va_end(size);
      std::string message(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
      va_list copy;
      va_copy(copy, args);
      vsnprintf(message.data(), message.size() + 1, format, copy);
      va_end(copy);
      fputs(gnuFailureText(place, message).c_str(), stderr);
      written = true;
    } catch (const std::bad_alloc&) {
    }
  }
  if (!written) {
    vfprintf(stderr, format, args);
  }
  fflush(stderr);
}

}  // namespace

std::string gnuFailureText(const failurePlace* place, const std::string& message) {
  std::string_view text(message);
  constexpr std::string_view kStart = "\nERROR : ";
  if (text.starts_with(kStart)) {
    text.remove_prefix(kStart.size());
  }
  while (text.ends_with('\n')) {
    text.remove_suffix(1);
  }
  if (place == nullptr) {
    return "fendro: error: " + std::string(text) + "\n";
  }
  // As C compilers write the way to a header: the nearest include first.
  std::string out;
  for (std::size_t i = 0; i < place->includedFrom.size(); ++i) {
    const sourcePlace& from = place->includedFrom[i];
    out += i == 0 ? "In file included from " : "                 from ";
    out += from.path + ":" + std::to_string(from.line);
    out += i + 1 < place->includedFrom.size() ? ",\n" : ":\n";
  }
  out += place->at.path + ":" + std::to_string(place->at.line) + ": error: ";
  out += text;
  out += '\n';
  return out;
}

void failMerge(const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(nullptr, format, args);
  va_end(args);
  throw mergeAbort{};
}

void failMergeAt(const failurePlace* place, const char* format, ...) {
  va_list args;
  va_start(args, format);
  report(place, format, args);
  va_end(args);
  throw mergeAbort{};
}
