// A source the generator cannot find: a handler file that no name rule or
// include directory leads to. It is not a uilException, and no banner
// reports it: it ends the whole run, and the merge says which file.
#ifndef FENDRO_GENERATOR_ERRORS_MISSINGSOURCE_H_
#define FENDRO_GENERATOR_ERRORS_MISSINGSOURCE_H_

#include <string>
#include <utility>

class uilMissingSource {
 public:
  /// name: the file as the reference names it (after the "$" rule).
  explicit uilMissingSource(std::string name) : name_(std::move(name)) {}
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

#endif  // FENDRO_GENERATOR_ERRORS_MISSINGSOURCE_H_
