// The banner that reports a failed generator run. Every line but the first
// begins with "!", so the banner reads as UIL comments.
#ifndef FENDRO_GENERATOR_ERRORS_ERRORBANNER_H_
#define FENDRO_GENERATOR_ERRORS_ERRORBANNER_H_

#include <ostream>
#include <string>

#include "generator/errors/uilException.h"

/// Writes the nine lines of the error banner for the error to standard
/// output, flushing after each line.
void printGeneratorErrorBanner(const uilException& error);

/// The same banner written to the given stream, flushed after each line.
void printGeneratorErrorBanner(const uilException& error, std::ostream& out);

/// With FENDRO_DIAGNOSTICS=gnu, the error once more as one line on
/// standard error, "FILE:LINE: error: MESSAGE DETAIL", when its place is
/// known; nothing otherwise.
void printGeneratorErrorLine(const uilException& error);

/// That line (without the check of FENDRO_DIAGNOSTICS), empty when the
/// error's place is not known.
std::string generatorErrorLine(const uilException& error);

#endif  // FENDRO_GENERATOR_ERRORS_ERRORBANNER_H_
