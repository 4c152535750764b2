// What a merge reads, told as it reads it: the walk over the include
// statements and the handler files, seen from outside (the include tree).
#ifndef FENDRO_MERGE_MERGEOBSERVER_H_
#define FENDRO_MERGE_MERGEOBSERVER_H_

#include <sys/stat.h>

#include <string>
#include <string_view>

/// A file the merge is about to copy, or a handler file the generator is
/// about to read.
struct observedFile {
  const std::string& name;  ///< as written (the include statement, the command line, the handler)
  const std::string& path;  ///< where it was found
  const struct stat& info;  ///< what the system says of it
  int depth;                ///< 0 for the top-level file
  /// The include statement that names it, as read, without its line end;
  /// empty for the top-level file and for handler files.
  std::string_view statement;
};

class mergeObserver {
 public:
  virtual ~mergeObserver() = default;

  /// A file whose copy begins; formHandlerSource: it goes to the generator
  /// first, and its handler files follow as handlerFileRead.
  virtual void fileEntered(const observedFile& file, bool formHandlerSource) = 0;
  /// A handler file the generator reads, named by the form handler.
  virtual void handlerFileRead(const observedFile& file, const std::string& handler) = 0;
  /// An include statement dropped because its name was merged before; the
  /// name would have stood at depth.
  virtual void nameDropped(const std::string& name, int depth, std::string_view statement) = 0;
};

#endif  // FENDRO_MERGE_MERGEOBSERVER_H_
