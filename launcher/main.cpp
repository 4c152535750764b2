// The fendro command: answers --help and --version given alone, hands a
// command line that begins with --tree or --graph to the library's include
// tree, and every other command line, unchanged, to the library's merge.
#include <cstdio>
#include <cstring>

#include "fendro.h"

namespace {

// The synopsis of the man page, with one line per argument.
constexpr char kUsage[] =
    "usage: fendro [-Idir ...] [input [output [style]]]\n"
    "       fendro --tree | --graph [-Idir ...] input [style]\n"
    "       fendro --help | --version\n"
    "Merges the UIL file input and every file it includes into one module, output.\n"
    "--tree lists the files that merge reads, one a line, indented by depth; --graph\n"
    "draws them as a Graphviz digraph. Neither writes an output or a side file.\n"
    "  -Idir   a directory where included files are looked for (before input only)\n"
    "  input   the top-level file; asked for when absent\n"
    "  output  the merged file, replaced once the merge is complete; asked for when absent\n"
    "  style   1 (UIL) or 2 (KBV); when absent the end of the input name decides\n";

}  // namespace

int main(int argc, char** argv) {
  // Only a command line of exactly one of these words is the launcher's own:
  // anything longer, even one that begins with it, is the tool's.
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kUsage, stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs("fendro " FENDRO_VERSION "\n", stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  // --tree and --graph are the launcher's own only as the first argument;
  // the library sees the rest of the command line, with the word in the
  // place of the program name.
  if (argc >= 2 && (std::strcmp(argv[1], "--tree") == 0 || std::strcmp(argv[1], "--graph") == 0)) {
    return fendro_include_tree(argc - 1, argv + 1, std::strcmp(argv[1], "--graph") == 0);
  }
  return cmain(argc, argv);
}
