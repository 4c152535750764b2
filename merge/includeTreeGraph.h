// The include tree as a Graphviz digraph: a node per file read, an edge per
// include statement or handler reference, labelled with the line that names
// the file. Form-handler sources and handler files have shapes of their own;
// a statement dropped as a repeat is a dotted edge to the file merged first.
#ifndef FENDRO_MERGE_INCLUDETREEGRAPH_H_
#define FENDRO_MERGE_INCLUDETREEGRAPH_H_

#include <sys/types.h>

#include <cstdio>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "merge/mergeObserver.h"

class includeTreeGraph : public mergeObserver {
 public:
  /// Writes the graph's opening line to out; every node and edge follows
  /// as soon as it is known, flushed.
  explicit includeTreeGraph(FILE* out);

  void fileEntered(const observedFile& file, bool formHandlerSource) override;
  void handlerFileRead(const observedFile& file, const std::string& handler) override;
  void nameDropped(const std::string& name, int depth, std::string_view statement) override;

  /// Writes the graph's closing line; after a failed run too, so that what
  /// was read up to the failure is still a graph.
  void close();

 private:
  enum class kind { plain, formHandlerSource, handlerFile };

  /// The number of the file's node, written when the file is new.
  int nodeFor(const observedFile& file, kind shape);
  /// Notes the node as the file read at depth, and writes the edge from the
  /// file at the depth above.
  void enter(int depth, int node, const std::string& label, const char* style);
  void writeEdge(int from, int to, const std::string& label, const char* style);

  FILE* out_;
  std::map<std::pair<dev_t, ino_t>, int> nodes_;      // by file identity
  std::unordered_map<std::string, int> firstNodeOf_;  // by name as written
  std::vector<int> open_;                             // the node read at each depth
  int count_ = 0;
  bool closed_ = false;
};

/// A text as a Graphviz string between double quotes. Quotes and
/// backslashes are escaped; control characters are written as "?"; a text
/// that is not UTF-8 has its bytes from 128 on written as character entities
/// of the same code (read as Latin-1), and "&" is always an entity, so that
/// the label shows the bytes as they are.
std::string graphvizString(std::string_view text);

#endif  // FENDRO_MERGE_INCLUDETREEGRAPH_H_
