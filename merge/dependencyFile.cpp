// The files a run read, as a rule in the Make syntax.
#include "merge/dependencyFile.h"

std::optional<std::string> makeWord(const std::string& path) {
  std::string word;
  word.reserve(path.size());
  std::size_t backslashes = 0;  // written just before the current character
  for (char c : path) {
    if (c == '\n' || c == '\r') {
      return std::nullopt;
    }
    if (c == ' ' || c == '#') {
      // 2N+1 backslashes before a space stand for N backslashes and the
      // space, in Make and in Ninja alike.
      word.append(backslashes, '\\');
      word.push_back('\\');
    } else if (c == '$') {
      word.push_back('$');
    }
    word.push_back(c);
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return word;
}

std::optional<std::string> dependencyRule(const std::string& target,
                                          const std::vector<std::string>& dependencies) {
  std::optional<std::string> rule = makeWord(target);
  if (!rule) {
    return std::nullopt;
  }
  rule->push_back(':');
  for (const std::string& dependency : dependencies) {
    std::optional<std::string> word = makeWord(dependency);
    if (!word) {
      return std::nullopt;
    }
    rule->push_back(' ');
    rule->append(*word);
  }
  rule->push_back('\n');
  return rule;
}
