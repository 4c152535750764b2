// The fendro command: hands the command line, unchanged, to the library.
#include "fendro.h"

int main(int argc, char** argv) { return cmain(argc, argv); }
