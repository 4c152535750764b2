// Test helpers over source lines, shared by the generator's unit tests.
#ifndef FENDRO_GENERATOR_TEXT_SOURCELINESFORTESTS_H_
#define FENDRO_GENERATOR_TEXT_SOURCELINESFORTESTS_H_

#include <istream>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/velmoContainers.h"
#include "generator/text/sourceLine.h"

using lines = std::vector<std::string>;

/// The entries of a list, for comparing with a braced list of texts.
template <class textList>
lines listOf(const textList* list) {
  lines entries;
  for (std::string_view entry : *list) {
    entries.emplace_back(entry);
  }
  return entries;
}

/// What is left of a stream, line by line, read as the generator reads it.
inline lines restOf(std::istream& in) {
  lines rest;
  std::string line;
  while (readSourceLine(in, line)) {
    rest.push_back(line);
  }
  return rest;
}

#endif  // FENDRO_GENERATOR_TEXT_SOURCELINESFORTESTS_H_
