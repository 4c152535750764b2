// The three standard descriptors, made safe before a run opens any file.
#include "merge/standardStreams.h"

#include <fcntl.h>
#include <unistd.h>

void openClosedStandardStreams() {
  for (int wanted = 0; wanted <= 2; ++wanted) {
    if (fcntl(wanted, F_GETFD) != -1) {
      continue;
    }
    // The lowest free number is the closed one: earlier ones are open.
    int opened = open("/dev/null", wanted == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != wanted) {
      dup2(opened, wanted);
      close(opened);
    }
  }
}
