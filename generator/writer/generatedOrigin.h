// Where generated lines come from, for a map of the merged output back to
// the sources.
#ifndef FENDRO_GENERATOR_WRITER_GENERATEDORIGIN_H_
#define FENDRO_GENERATOR_WRITER_GENERATEDORIGIN_H_

#include <string>
#include <vector>

/// A stretch of generated lines that stands for one line of a source: from
/// generated line firstLine (1-based) up to the next origin's firstLine.
struct generatedOrigin {
  long firstLine;
  std::string path;
  long line;
};

using generatedOrigins = std::vector<generatedOrigin>;

#endif  // FENDRO_GENERATOR_WRITER_GENERATEDORIGIN_H_
