// A host of libfendro that gives the tracked allocator a memory budget
// before it runs the tool: the way to see the generator run out of memory.
// Usage: fendro_limited_host <budget-bytes> <fendro arguments...>
#include <fendro.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: %s budget-bytes [fendro arguments]\n", argv[0]);
    return 2;
  }
  velmo_alloc_init(0, stdout);
  // A limit of 0 means none: a budget of 0 bytes is not expressible.
  velmo_alloc_set_limit(velmo_alloc_value(0) + static_cast<int32_t>(atoi(argv[1])));
  argv[1] = argv[0];
  return cmain(argc - 1, argv + 1);
}
