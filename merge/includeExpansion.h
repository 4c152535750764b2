// One run of the merge: the state every level of the include expansion
// shares, and the expansion itself.
#ifndef FENDRO_MERGE_INCLUDEEXPANSION_H_
#define FENDRO_MERGE_INCLUDEEXPANSION_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "files/includePath.h"
#include "generator/writer/uilSerializer.h"
#include "merge/includeStyle.h"
#include "merge/lineMap.h"
#include "merge/mergeFailure.h"
#include "merge/mergeObserver.h"
#include "merge/outputSink.h"
#include "merge/pieceChunks.h"
#include "merge/sourceRecord.h"

/// Names merged through a UIL include statement; the first is the
/// top-level input name. Every name is remembered, however many there are.
class includedNames {
 public:
  bool contains(const std::string& name) const { return names_.count(name) != 0; }
  void add(const std::string& name) { names_.insert(name); }
  std::size_t size() const { return names_.size(); }

 private:
  std::unordered_set<std::string> names_;
};

class includeExpansion {
 public:
  /// Include files nested deeper than this end the run: in the KBV style
  /// nothing else stops a file that includes itself.
  static constexpr int kMaxNesting = 200;

  /// With a line map, every byte written to the output is recorded in it
  /// with the file and line it came from; a failure about an include
  /// statement then names its place. directories: the -I directories,
  /// searched for every file after its own name; they must outlive the run.
  includeExpansion(includeStyle style, const includeDirectories& directories, outputSink& output,
                   sourceRecord& sources, lineMap* lines = nullptr)
      : style_(style),
        directories_(directories),
        output_(output),
        sources_(sources),
        lineMap_(lines) {}

  includedNames& names() { return names_; }

  /// Tells observer of every file as its copy begins, of every handler file
  /// the generator reads and of every include statement dropped as a repeat.
  void observeWith(mergeObserver* observer) { observer_ = observer; }

  /// Copies the named file into the output under the line rules, merging
  /// every include statement in its place. Fails the run when a file cannot
  /// be opened or read.
  void mergeFile(const std::string& name);

  /// Writes the line that ends a UIL-style merge.
  void writeClosingLine();

 private:
  // Where the bytes being copied stand in their file, for the line map.
  struct sourceCursor {
    int path = -1;                                          // the file's number in the map
    const std::vector<generatedOrigin>* origins = nullptr;  // generated text's origins
    const char* countedTo = nullptr;                        // line ends before it are counted
    long line = 1;                                          // the line countedTo stands on
    bool endsInLineEnd = false;                             // the last byte counted was a line end
    long moduleEndLine = 0;                                 // its last dropped module end, if any
    const sourceCursor* parent = nullptr;                   // the including file's, if any
    int includedFromPath = -1;                              // the statement that included the file
    long includedFromLine = 1;

    long lineOf(const char* at);
    /// The last line of the file, once it is counted to its end.
    long lastLine() const { return endsInLineEnd && line > 1 ? line - 1 : line; }
  };

  /// Writes bytes copied from the file being merged, found at at.
  void emit(std::string_view bytes, const char* at);
  /// Writes bytes that stand for one line of a file (marker lines).
  void emitFor(std::string_view bytes, int path, long line);
  /// Notes the include statement at statement as the one being followed.
  void followInclude(const char* statement);
  /// The include statement being followed and those that led to its file;
  /// false when lines are not counted or the top-level file is the one.
  bool includePlace(failurePlace& place) const;

  void mergeOpenedFile(const std::string& name, std::vector<char>& buffer);
  /// Copies the file the chunks read, from its first chunk on.
  void copyChunks(const std::string& name, pieceChunks& chunks, bool rewind);
  /// Copies one chunk of the file being merged: whole pieces, starting
  /// where a piece starts.
  void copyChunk(std::string_view chunk);
  void copyPieces(std::string_view text);
  /// Copies one block of generated text: the lines a rule may touch piece
  /// by piece, the rest whole.
  void copyGeneratedBlock(const generatedBlock& block);
  /// keywordPossible: the piece's first word may begin a keyword.
  void handlePiece(std::string_view piece, bool keywordPossible);
  /// True when the piece is a UIL include statement, handled here.
  bool handleUilInclude(std::string_view piece);
  void copyPiece(std::string_view piece, const char* at);

  includeStyle style_;
  const includeDirectories& directories_;
  outputSink& output_;
  sourceRecord& sources_;
  lineMap* lineMap_;
  mergeObserver* observer_ = nullptr;
  std::string_view statement_;  // the include statement being followed, for the observer
  sourceCursor* cursor_ = nullptr;
  sourceCursor topCursor_;  // kept for the closing line
  std::string topName_;
  int includingPath_ = -1;  // the include statement being followed
  long includingLine_ = 1;
  includedNames names_;
  bool moduleLineWritten_ = false;
  bool namesLineWritten_ = false;
  int depth_ = 0;
  // One read buffer per nesting level, kept between files so that a merge
  // of many files does not allocate for each.
  std::vector<std::vector<char>> buffers_;
};

#endif  // FENDRO_MERGE_INCLUDEEXPANSION_H_
