// Reading one line of a form-handler source. Every reader of the generator
// goes through this one helper, so all of them share the same line limit.
#ifndef FENDRO_GENERATOR_TEXT_SOURCELINE_H_
#define FENDRO_GENERATOR_TEXT_SOURCELINE_H_

#include <cstddef>
#include <istream>
#include <string>

/// The line buffer holds 120 characters with its terminator, so a source line
/// holds at most 119.
constexpr std::size_t kLineBufferSize = 120;
constexpr std::size_t kMaxLineChars = kLineBufferSize - 1;

/// Reads the next line, without its line end, into line. A line end is a line
/// feed, or a carriage return and a line feed (the carriage return is not part
/// of the line). Returns false with line empty, leaving the stream failed, at
/// the end of the input when no character was read, and at a line of 120
/// characters or more; after that every further read fails too, so every
/// reading loop ends there.
bool readSourceLine(std::istream& in, std::string& line);

/// How many lines readSourceLine has read from the stream: after a line is
/// read, its number in the source (1 for the first).
long sourceLinesRead(std::istream& in);

#endif  // FENDRO_GENERATOR_TEXT_SOURCELINE_H_
