// fendro --tree and --graph: the include tree of a merge, read by the merge
// itself with its output going nowhere, written to standard output.
#ifndef FENDRO_MERGE_INCLUDETREERUN_H_
#define FENDRO_MERGE_INCLUDETREERUN_H_

enum class includeTreeForm { text, graph };

/// Runs the merge of the command line [-Idir ...] input [style] (argv[0]
/// is the command's word and is not looked at) and writes what it reads to
/// standard output, in the form given. Nothing else is written anywhere:
/// no output, no side file; the generated file of a form-handler source is
/// removed as in every run. Returns the run's exit status: 0, or -1 after a
/// failure, whose message is on standard error after the tree up to it.
int runIncludeTree(int argc, char** argv, includeTreeForm form);

#endif  // FENDRO_MERGE_INCLUDETREERUN_H_
