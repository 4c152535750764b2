// The include tree as text, one line per file in the order read, the way a
// C preprocessor lists its headers: a dot per level of depth, a blank, the
// name as written, then where it was found when that differs.
#ifndef FENDRO_MERGE_INCLUDETREETEXT_H_
#define FENDRO_MERGE_INCLUDETREETEXT_H_

#include <cstdio>
#include <string>
#include <string_view>

#include "merge/mergeObserver.h"

class includeTreeText : public mergeObserver {
 public:
  /// Writes to out, flushed after every line, so that a message of a failed
  /// run follows the tree up to the failure.
  explicit includeTreeText(FILE* out) : out_(out) {}

  void fileEntered(const observedFile& file, bool formHandlerSource) override;
  void handlerFileRead(const observedFile& file, const std::string& handler) override;
  void nameDropped(const std::string& name, int depth, std::string_view statement) override;

 private:
  void writeLine(int depth, const std::string& name, const std::string* path, const char* mark);

  FILE* out_;
};

#endif  // FENDRO_MERGE_INCLUDETREETEXT_H_
