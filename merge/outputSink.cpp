// The merged output file, written in large blocks and put in place whole.
#include "merge/outputSink.h"

#include "files/wholeWrite.h"
#include "merge/mergeFailure.h"

bool outputSink::open(const std::string& name) {
  name_ = name;
  if (!file_.open(name)) {
    return false;
  }
  buffer_.resize(kWriteBlockBytes);
  used_ = 0;
  return true;
}

bool outputSink::flush() {
  bool complete = writeAllTo(file_.descriptor(), buffer_.data(), used_);
  used_ = 0;
  return complete;
}

void outputSink::fail() {
  failed_ = true;
  abandon();
  failMerge("\nERROR : Unable to write output file %s\n\n", name_.c_str());
}

void outputSink::makeRoom(std::string_view bytes) {
  bool complete = flush();
  // A block at least half the buffer goes out without being copied first.
  if (complete && bytes.size() >= buffer_.size() / 2) {
    complete = writeAllTo(file_.descriptor(), bytes.data(), bytes.size());
  } else if (complete) {
    std::memcpy(buffer_.data(), bytes.data(), bytes.size());
    used_ = bytes.size();
  }
  if (!complete) {
    fail();
  }
}

void outputSink::finish() {
  bool complete = flush();
  if (!file_.finishWriting() || !complete) {
    fail();
  }
}

void outputSink::putInPlace() {
  if (!file_.putInPlace()) {
    fail();
  }
}

void outputSink::abandon() {
  if (file_.isOpen() && file_.writesDirectly() && !failed_) {
    // Nothing to put back on a device or pipe: what went out stays out.
    flush();
  }
  used_ = 0;
  file_.abandon();
}
