// The files a run read, as a rule in the Make syntax.
#include "merge/dependencyFile.h"

#include <cstring>

#include "merge/mergeFailure.h"

namespace {

// Characters both read as they stand. Among the others, a space, "#", ":"
// and "$" have an escape both read; the rest have none: Ninja ends a name
// at them (";", "|", "*", "?", quotes, a tab ...), or Make gives them a
// meaning no escape takes away: "%" makes a pattern rule, "=" an
// assignment, "[" a wildcard that may match another file.
bool plain(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c >= 0x80 ||
         std::strchr("+,/_.~(){}@]!-", c) != nullptr;
}

bool escaped(char c) {
  return c == ' ' || c == '#' || c == ':' || c == '$';
}

std::string quoted(char c) {
  return std::string("'") + c + "'";
}

}  // namespace

std::optional<std::string> unwritableBecause(const std::string& name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '\n' || c == '\r') {
      return std::string("it holds a line end");
    }
    if (c == '\t') {
      return std::string("it holds a tab");
    }
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return std::string("it holds a control character");
    }
    if (c == '\\') {
      // A backslash escapes what follows it in one of the two, and is a
      // character of the name in the other.
      if (i + 1 == name.size()) {
        return std::string("it ends in a backslash");
      }
      if (name[i + 1] == '#' || name[i + 1] == ':' || name[i + 1] == '$') {
        return "it holds a backslash before " + quoted(name[i + 1]);
      }
    } else if (!plain(static_cast<unsigned char>(c)) && !escaped(c)) {
      return "it holds " + quoted(c);
    }
  }
  // An escaped ":" before the end of a word is the rule's colon to Ninja.
  if (!name.empty() && name.back() == ':') {
    return std::string("it ends in ':'");
  }
  // Make reads "~user/..." as a home folder and "lib(member)" as a member of
  // an archive.
  if (!name.empty() && name[0] == '~') {
    return std::string("it starts with '~'");
  }
  if (!name.empty() && name.back() == ')' && name.find('(') != std::string::npos) {
    return std::string("it ends in ')' and holds '('");
  }
  return std::nullopt;
}

std::string makeWord(const std::string& name) {
  std::string word;
  word.reserve(name.size());
  std::size_t backslashes = 0;  // written just before the current character
  for (char c : name) {
    if (c == ' ') {
      // 2N+1 backslashes before a space stand for N backslashes and the
      // space, in Make and in Ninja alike.
      word.append(backslashes, '\\');
      word.push_back('\\');
    } else if (c == '#' || c == ':') {
      word.push_back('\\');
    } else if (c == '$') {
      word.push_back('$');
    }
    word.push_back(c);
    backslashes = c == '\\' ? backslashes + 1 : 0;
  }
  return word;
}

std::string dependencyRule(const std::string& target,
                           const std::vector<std::string>& prerequisites) {
  std::string rule = makeWord(target) + ":";
  for (const std::string& prerequisite : prerequisites) {
    rule += " " + makeWord(prerequisite);
  }
  rule.push_back('\n');
  for (const std::string& prerequisite : prerequisites) {
    rule += makeWord(prerequisite) + ":\n";
  }
  return rule;
}

std::string dependencyFileText(const std::string& target,
                               const std::vector<std::string>& prerequisites, const char* depfile) {
  auto check = [depfile](const std::string& name) {
    std::optional<std::string> why = unwritableBecause(name);
    if (why && name.find_first_of("\r\n") != std::string::npos) {
      failMerge("\nERROR : a file name holds a line end and cannot go into dependency file %s\n\n",
                depfile);
    }
    if (why) {
      failMerge("\nERROR : the name %s cannot go into dependency file %s: %s\n\n", name.c_str(),
                depfile, why->c_str());
    }
  };
  check(target);
  for (const std::string& prerequisite : prerequisites) {
    check(prerequisite);
  }
  return dependencyRule(target, prerequisites);
}
