// The whole tool as a function: the command line, the prompts, the merge and
// the report.
#ifndef FENDRO_MERGE_COMMANDLINERUN_H_
#define FENDRO_MERGE_COMMANDLINERUN_H_

/// Runs the tool and returns its exit status (0, or -1 after a failure,
/// whose message is on standard error). cmain ends the process with it.
int runCommandLine(int argc, char** argv);

#endif  // FENDRO_MERGE_COMMANDLINERUN_H_
