// A source the generator cannot find: a handler file that no name rule or
// include directory leads to. It is not a uilException, and no banner
// reports it: it ends the whole run, and the merge says which file.
#ifndef FENDRO_GENERATOR_ERRORS_MISSINGSOURCE_H_
#define FENDRO_GENERATOR_ERRORS_MISSINGSOURCE_H_

#include <optional>
#include <string>
#include <utility>

#include "generator/errors/uilException.h"

class uilMissingSource {
 public:
  /// name: the file as the reference names it (after the "$" rule).
  explicit uilMissingSource(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }
  /// The handler statement that names the file; null when not known.
  const uilErrorLocation* getLocation() const { return location_ ? &*location_ : nullptr; }
  void setLocation(std::string path, long line) {
    location_ = uilErrorLocation{std::move(path), line};
  }

 private:
  std::string name_;
  std::optional<uilErrorLocation> location_;
};

#endif  // FENDRO_GENERATOR_ERRORS_MISSINGSOURCE_H_
