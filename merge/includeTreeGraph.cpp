// The include tree as a Graphviz digraph.
#include "merge/includeTreeGraph.h"

namespace {

// True when every byte from 128 on is part of a well-formed UTF-8 sequence.
bool isUtf8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = c < 0x80           ? 1
                         : (c >> 5) == 0x6  ? 2
                         : (c >> 4) == 0xE  ? 3
                         : (c >> 3) == 0x1E ? 4
                                            : 0;
    // Length 0 is a stray continuation byte or one from 0xF8 on; 0xC0 and 0xC1 could only begin
    // overlong forms. The size test keeps the loop below inside the text: in "end\xe2\x82" the
    // sequence at 3 needs 3 bytes, and 6 exceeds 5.
    if (length == 0 || (length > 1 && c < 0xC2) || i + length > text.size()) {
      return false;
    }
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) {
        return false;
      }
    }
    i += length;
  }
  return true;
}

}  // namespace

std::string graphvizString(std::string_view text) {
  // Decided once for the whole text, so a single bad byte turns the well-formed sequences beside
  // it into entities too.
  const bool utf8 = isUtf8(text);
  std::string quoted = "\"";
  for (char c : text) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '&') {
      quoted += "&amp;";
    } else if (byte < 0x20 || byte == 0x7F) {
      quoted += '?';
    } else if (byte >= 0x80 && !utf8) {
      quoted += "&#" + std::to_string(byte) + ";";
    } else {
      quoted += c;
    }
  }
  quoted += '"';
  return quoted;
}

includeTreeGraph::includeTreeGraph(FILE* out) : out_(out) {
  fputs("digraph includes {\n  rankdir=LR;\n  node [shape=box];\n", out_);
  fflush(out_);
}

void includeTreeGraph::fileEntered(const observedFile& file, bool formHandlerSource) {
  int node = nodeFor(file, formHandlerSource ? kind::formHandlerSource : kind::plain);
  // A name entered again keeps its first node, which is where nameDropped points its dotted edge.
  firstNodeOf_.try_emplace(file.name, node);
  enter(file.depth, node, std::string(file.statement), "");
}

void includeTreeGraph::handlerFileRead(const observedFile& file, const std::string& handler) {
  enter(file.depth, nodeFor(file, kind::handlerFile), "handler " + handler, ", style=dashed");
}

void includeTreeGraph::nameDropped(const std::string& name, int depth, std::string_view statement) {
  auto first = firstNodeOf_.find(name);
  // Without an entry for the including file at depth - 1, or a node for the name, there is no edge
  // to draw.
  if (first == firstNodeOf_.end() || depth < 1 || open_.size() < static_cast<std::size_t>(depth)) {
    return;
  }
  writeEdge(open_[depth - 1], first->second, std::string(statement) + " (dropped: seen before)",
            ", style=dotted");
}

void includeTreeGraph::close() {
  if (!closed_) {
    closed_ = true;
    fputs("}\n", out_);
    fflush(out_);
  }
}

int includeTreeGraph::nodeFor(const observedFile& file, kind shape) {
  // Keyed by device and inode, so a file reached under two paths is one node, with the label and
  // shape of its first sighting.
  auto [entry, added] = nodes_.try_emplace({file.info.st_dev, file.info.st_ino}, count_);
  if (added) {
    const char* attributes = shape == kind::formHandlerSource ? ", shape=component"
                             : shape == kind::handlerFile     ? ", shape=note"
                                                              : "";
    fprintf(out_, "  n%d [label=%s%s];\n", count_, graphvizString(file.path).c_str(), attributes);
    ++count_;
  }
  return entry->second;
}

void includeTreeGraph::enter(int depth, int node, const std::string& label, const char* style) {
  // Cuts off files left behind: with nodes {0, 1, 2} open, entering node 3 at depth 1 leaves {0},
  // writes 0 -> 3 and ends as {0, 3}. Depth may grow by only one per call, or the padding zeros
  // would pass for node 0.
  open_.resize(static_cast<std::size_t>(depth));
  if (depth > 0) {
    writeEdge(open_[depth - 1], node, label, style);
  }
  open_.push_back(node);
  // At depth 0 no edge is written, so this flush is what sends out the node's line.
  fflush(out_);
}

void includeTreeGraph::writeEdge(int from, int to, const std::string& label, const char* style) {
  fprintf(out_, "  n%d -> n%d [label=%s%s];\n", from, to, graphvizString(label).c_str(), style);
  fflush(out_);
}
