// The include style a command line tells without asking: a style argument,
// or the end of the input name.
#include "merge/styleChoice.h"

#include <cctype>
#include <cstdlib>

namespace {

bool endsWith(const std::string& text, const char* tail) {
  std::string::size_type n = std::char_traits<char>::length(tail);
  return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

}  // namespace

std::optional<includeStyle> styleNamedBy(const char* argument) {
  char* end = nullptr;
  long number = std::strtol(argument, &end, 10);
  if (end != argument && (number == 1 || number == 2)) {
    return static_cast<includeStyle>(number);
  }
  return std::nullopt;
}

std::optional<includeStyle> styleOfName(const std::string& name) {
  std::string upper = name;
  for (char& c : upper) {
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  if (endsWith(upper, "UIL")) {
    return includeStyle::uil;
  }
  if (endsWith(upper, "KBV")) {
    return includeStyle::kbv;
  }
  return std::nullopt;
}
