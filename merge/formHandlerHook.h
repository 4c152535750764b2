// Where the merge hands form-handler sources to the generator: a source that
// mentions QarnFormHandler is replaced, in the output, by generated UIL.
#ifndef FENDRO_MERGE_FORMHANDLERHOOK_H_
#define FENDRO_MERGE_FORMHANDLERHOOK_H_

#include <cstddef>
#include <string>

struct generatedSource {
  bool replaced = false;      ///< the generator wrote UIL to copy instead
  std::string temporaryName;  ///< the file holding it
};

/// Looks at the text of the file found at path (name as written in the
/// include statement) and, for a form-handler source, runs the generator.
/// Fails the run when the generator fails.
generatedSource formHandlerHook(const std::string& name, const std::string& path, const char* text,
                                std::size_t size);

/// Deletes the generated file after its copy; fails the run when it cannot.
void removeGeneratedSource(const generatedSource& generated);

/// Keeps a generated file from outliving its copy: removeNow() deletes it
/// (failing the run when it cannot), keep() hands it on to a later guard,
/// and otherwise the guard deletes it when it goes, failures included.
class generatedSourceGuard {
 public:
  explicit generatedSourceGuard(const generatedSource& generated) : generated_(generated) {}
  generatedSourceGuard(const generatedSourceGuard&) = delete;
  generatedSourceGuard& operator=(const generatedSourceGuard&) = delete;
  ~generatedSourceGuard();
  void removeNow();
  void keep() { done_ = true; }

 private:
  const generatedSource& generated_;
  bool done_ = false;  // removed, or handed on
};

#endif  // FENDRO_MERGE_FORMHANDLERHOOK_H_
