// uil's command-line conventions, as far as fendro-uil reads them.
#include "uilfront/uilArguments.h"

#include <string_view>

namespace {

/// uil's options that take the next argument as their value.
bool takesValue(std::string_view option) {
  return option == "-o" || option == "-v" || option == "-wmd";
}

}  // namespace

std::optional<std::string> findUilSource(const std::vector<std::string>& args) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    if (takesValue(args[i])) {
      ++i;
    } else if (!args[i].starts_with("-")) {
      return args[i];
    }
  }
  return std::nullopt;
}

std::string defaultLineMapPath(const std::string& merged) {
  const std::size_t slash = merged.rfind('/');
  const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  const std::size_t dot = merged.rfind('.');
  // A dot that begins the name (".uil") or sits in a folder name is no
  // extension.
  if (dot == std::string::npos || dot <= nameStart) {
    return merged + ".linemap";
  }
  return merged.substr(0, dot) + ".linemap";
}
