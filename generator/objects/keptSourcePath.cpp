// The source paths that objects name as their origin.
#include <set>
#include <string>

#include "generator/objects/uilObject.h"

const std::string* keptSourcePath(const std::string& path) {
  // A set's elements never move; a run reads a few thousand files at most.
  static std::set<std::string> kept;
  return &*kept.insert(path).first;
}
