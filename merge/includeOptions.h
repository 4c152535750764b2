// The leading -I options of the command line.
#ifndef FENDRO_MERGE_INCLUDEOPTIONS_H_
#define FENDRO_MERGE_INCLUDEOPTIONS_H_

#include <string>
#include <vector>

/// Fills directories, in command-line order, from the arguments that begin
/// with "-I" (upper-case I) before the first other argument. Returns the
/// index of that argument: 1 when argc is below 2, argc when every argument
/// is an option, -1 when memory for a directory cannot be obtained.
int readIncludeOptions(int argc, char** argv, std::vector<std::string>& directories);

#endif  // FENDRO_MERGE_INCLUDEOPTIONS_H_
