// A tiny host of libfendro: runs the merge tool through cmain, which ends
// the process with the tool's status.
#include <fendro.h>

int main(int argc, char** argv) { return cmain(argc, argv); }
