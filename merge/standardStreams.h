// The three standard descriptors, made safe before a run opens any file.
#ifndef FENDRO_MERGE_STANDARDSTREAMS_H_
#define FENDRO_MERGE_STANDARDSTREAMS_H_

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
/// no file the run opens can take its number and receive the progress lines
/// or messages meant for the console.
void openClosedStandardStreams();

/// Writes what standard output holds, so that a message on standard error
/// comes after the progress printed before it when both go to one place.
void flushBeforeError();

#endif  // FENDRO_MERGE_STANDARDSTREAMS_H_
