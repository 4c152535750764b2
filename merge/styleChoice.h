// The include style a command line tells without asking: a style argument,
// or the end of the input name.
#ifndef FENDRO_MERGE_STYLECHOICE_H_
#define FENDRO_MERGE_STYLECHOICE_H_

#include <optional>
#include <string>

#include "merge/includeStyle.h"

/// The style an argument names: 1 or 2 as a decimal number at its start
/// (white space before it passed over); none for anything else.
std::optional<includeStyle> styleNamedBy(const char* argument);

/// The style the last three characters of a file name tell, in any case:
/// UIL or KBV (no dot needed, so myUIL is a UIL source); none otherwise.
std::optional<includeStyle> styleOfName(const std::string& name);

#endif  // FENDRO_MERGE_STYLECHOICE_H_
