// The include tree as text, one line per file in the order read.
#include "merge/includeTreeText.h"

void includeTreeText::fileEntered(const observedFile& file, bool formHandlerSource) {
  writeLine(file.depth, file.name, &file.path, formHandlerSource ? "  [form-handler source]" : "");
}

void includeTreeText::handlerFileRead(const observedFile& file, const std::string&) {
  writeLine(file.depth, file.name, &file.path, "  [handler file]");
}

void includeTreeText::nameDropped(const std::string& name, int depth, std::string_view) {
  writeLine(depth, name, nullptr, "  [dropped: seen before]");
}

void includeTreeText::writeLine(int depth, const std::string& name, const std::string* path,
                                const char* mark) {
  // The top-level file stands alone at the left, the files it reads below
  // it from one dot on.
  for (int i = 0; i < depth; ++i) {
    fputc('.', out_);
  }
  if (depth > 0) {
    fputc(' ', out_);
  }
  fwrite(name.data(), 1, name.size(), out_);
  if (path != nullptr && *path != name) {
    fputs("  (", out_);
    fwrite(path->data(), 1, path->size(), out_);
    fputc(')', out_);
  }
  fputs(mark, out_);
  fputc('\n', out_);
  fflush(out_);
}
