// A tiny host of libfendro: takes a block from the tracked allocator and
// gives it back, then runs the merge tool through cmain, which ends the
// process with the tool's status.
#include <fendro.h>

#include <cstdio>

int main(int argc, char** argv) {
  velmo_alloc_init(0, stdout);
  void* block = velmo_malloc(64, "host block", 0);
  if (block == nullptr || velmo_alloc_query(2) != 1) {
    std::fprintf(stderr, "host: the tracked allocator did not answer\n");
    return 1;
  }
  velmo_free(block);
  return cmain(argc, argv);
}
