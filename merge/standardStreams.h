// The three standard descriptors, made safe before a run opens any file.
#ifndef FENDRO_MERGE_STANDARDSTREAMS_H_
#define FENDRO_MERGE_STANDARDSTREAMS_H_

/// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, so that
/// no file the run opens can take its number and receive the progress lines
/// or messages meant for the console.
void openClosedStandardStreams();

#endif  // FENDRO_MERGE_STANDARDSTREAMS_H_
