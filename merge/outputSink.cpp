// The merged output file, written in large blocks.
#include "merge/outputSink.h"

#include "merge/mergeFailure.h"

namespace {

// Big enough that a merge writes in a few large system calls.
constexpr std::size_t kBlockBytes = 1 << 20;

}  // namespace

outputSink::~outputSink() { abandon(); }

bool outputSink::open(const std::string& name) {
  name_ = name;
  file_ = name.empty() ? nullptr : fopen(name.c_str(), "w");
  if (file_ != nullptr) {
    setvbuf(file_, nullptr, _IONBF, 0);
    buffer_.resize(kBlockBytes);
    used_ = 0;
  }
  return file_ != nullptr;
}

bool outputSink::flush() {
  if (used_ == 0) {
    return true;
  }
  std::size_t written = fwrite(buffer_.data(), 1, used_, file_);
  bool complete = written == used_;
  used_ = 0;
  return complete;
}

void outputSink::makeRoom(std::size_t bytes) {
  if (!flush()) {
    failMerge("\nERROR : Unable to write output file %s\n\n", name_.c_str());
  }
  if (buffer_.size() < bytes) {
    buffer_.resize(bytes);
  }
}

void outputSink::close() {
  bool complete = flush();
  complete = fclose(file_) == 0 && complete;
  file_ = nullptr;
  if (!complete) {
    failMerge("\nERROR : Unable to write output file %s\n\n", name_.c_str());
  }
}

void outputSink::abandon() {
  if (file_ == nullptr) {
    return;
  }
  flush();
  fclose(file_);
  file_ = nullptr;
}
