// The banner that reports a failed generator run. Every line but the first
// begins with "!", so the banner reads as UIL comments.
#ifndef FENDRO_GENERATOR_ERRORS_ERRORBANNER_H_
#define FENDRO_GENERATOR_ERRORS_ERRORBANNER_H_

#include <ostream>

#include "generator/errors/uilException.h"

/// Writes the nine lines of the error banner for the error to standard
/// output, flushing after each line.
void printGeneratorErrorBanner(const uilException& error);

/// The same banner written to the given stream, flushed after each line.
void printGeneratorErrorBanner(const uilException& error, std::ostream& out);

#endif  // FENDRO_GENERATOR_ERRORS_ERRORBANNER_H_
