// uil's messages in the form compilers print, for editors and build logs:
//
//   FILE:LINE:COLUMN: error|warning|note: TEXT
//       LINE | the source line
//            |        ^
//
// in place of uil's own lines for the message (the blank line before it,
// the source and caret lines, the severity line and the location line).
// FILE and LINE are the original ones when the message is about the merged
// file; the column comes from uil's caret. Every other line passes as uil
// wrote it, its closing summary included.
#ifndef FENDRO_UILFRONT_GNUMESSAGES_H_
#define FENDRO_UILFRONT_GNUMESSAGES_H_

#include <string>
#include <string_view>
#include <vector>

#include "uilfront/filteredRun.h"
#include "uilfront/uilMessages.h"

class gnuMessageFilter : public streamFilter {
 public:
  /// merged: the merged file being compiled, or null when there is no map.
  explicit gnuMessageFilter(const mergedFile* merged) : merged_(merged) {}

  std::string line(std::string_view text, bool lineEnd) override;
  std::string finish() override { return release(); }

 private:
  struct heldLine {
    std::string text;
    bool lineEnd;
  };
  /// Whether the held lines followed by text can still begin a message.
  bool couldBeMessage(std::string_view text) const;
  /// The held lines as uil wrote them.
  std::string release();
  /// The message the held lines and the location make.
  std::string message(const uilLocation& location);

  const mergedFile* merged_;
  std::vector<heldLine> held_;
};

#endif  // FENDRO_UILFRONT_GNUMESSAGES_H_
