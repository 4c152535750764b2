// The token scanner of form-handler sources: line tests and the operations
// that cut values out of one line at its delimiters. None of them keeps state;
// a missing delimiter is a uilTokenError whose source is the line as read.
#ifndef FENDRO_GENERATOR_TEXT_LINESCANNER_H_
#define FENDRO_GENERATOR_TEXT_LINESCANNER_H_

#include <istream>
#include <string>
#include <string_view>

#include "adapters/velmoContainers.h"

// ---- Texts and line tests ---------------------------------------------------

/// Removes, in place, every tab and every space outside double-quoted
/// stretches. Quotes pair from left to right; a lone quote protects the
/// spaces up to the end of the text.
void stripBlanks(std::string& text);

/// A copy of the line after stripBlanks.
std::string strippedCopy(std::string_view line);
/// What strippedCopy gives, without a copy when no blank goes: the text
/// itself, or its stripped copy in scratch.
std::string_view strippedView(std::string_view text, std::string& scratch);

/// True when the word occurs anywhere in the line (case-sensitive, also
/// inside a longer word).
bool containsText(std::string_view line, std::string_view word);

/// True when the word stands at the first position of the line.
bool beginsWithText(std::string_view line, std::string_view word);

/// True when the line contains "arguments".
bool hasArgumentsWord(std::string_view line);
/// True when the line contains ";".
bool hasSemicolon(std::string_view line);
/// True when the line contains "{".
bool hasOpenBrace(std::string_view line);

/// True when the text is not empty and holds decimal digits only.
bool isAllDigits(std::string_view text);

/// True when the line begins with "!", or holds a "!" that only blanks
/// precede.
bool isCommentLine(std::string_view line);

/// True when the line is empty or holds only spaces and tabs.
bool isBlankLine(std::string_view line);
/// How a line opens, told by its first character that is no blank: the
/// line is blank, a comment (isCommentLine), or other text. One look for
/// the tests that pass over both kinds.
enum class lineOpening { blank, comment, text };
lineOpening openingOf(std::string_view line);

/// True when the line contains "include" and "file" and is not commented out.
bool isIncludeLine(std::string_view line);

// ---- Statements at file level -----------------------------------------------

/// True for the lines the file reader passes over before any statement test:
/// comment lines, blank lines and lines holding "}" or "{".
bool isPassedOverLine(std::string_view line);

/// True when the line begins with "value" and does not contain "string_table".
bool isValueStatement(std::string_view line);

/// True when the line begins with "value" and contains "string_table".
bool isStringTableStatement(std::string_view line);

/// True when the line begins with "object".
bool isObjectStatement(std::string_view line);

// ---- Value cutting on one line ------------------------------------------------

/// The object name of a header: from position 6 up to the first ":" behind
/// it, blank-stripped. Throws "Can't find" "Colon :" without that ":".
std::string readObjectName(const std::string& line);
/// readObjectName as a view of the line, or of scratch.
std::string_view objectNameView(const std::string& line, std::string& scratch);

/// The class text of a header: from the first "Qarn" to the end of the line,
/// blank-stripped. Throws "Can't find" "Qarn" without it.
std::string readObjectClass(const std::string& line);
/// readObjectClass as a view of the line, or of scratch.
std::string_view objectClassView(const std::string& line, std::string& scratch);

/// The name of a value statement: from position 5 up to the first ":" behind
/// it, blank-stripped. Throws "Can't find" "Colon :" without that ":".
std::string readValueName(const std::string& line);

/// The text between the first ":" and the first ";" behind it, blank-stripped
/// (to the end of the line when no ";" follows; empty without a ":").
std::string readColonValue(const std::string& line);

/// The text behind the first ":" to the end of the line, blank-stripped
/// (empty without a ":").
std::string readColonValueHead(const std::string& line);

/// The continuation value: from the first non-space character up to the first
/// ";", blank-stripped. Throws "Missing" ";" without a ";".
std::string readValueBeforeSemicolon(const std::string& line);

/// The assignment value: between the first "=" and the next ";",
/// blank-stripped. Throws "Can't find" "=" without "=", and "Can't find"
/// "SemiColumn ;" when no ";" follows the value.
std::string readAssignedValue(const std::string& line);
/// readAssignedValue as a view of the line, or of scratch.
std::string_view assignedValueView(const std::string& line, std::string& scratch);

/// The quoted value: from the first non-space character behind the first
/// double quote up to the next double quote, unchanged. Throws "Missing"
/// "quote" without an opening or a closing quote.
std::string readQuotedText(const std::string& line);

/// The name behind the word "user_defined" up to ";", blank-stripped. Throws
/// "Can't find" "user_defined" without the word, and "Can't find"
/// "SemiColumn ;" when no ";" follows the name.
std::string readUserDefinedName(const std::string& line);

// ---- Operations that go on reading the stream ------------------------------------

/// The text of the value statement whose name readValueName has read from
/// line; when line holds no ";", following lines are taken until one does, or
/// until the stream ends or fails, which ends the text without an error.
std::string readValueText(std::istream& in, const std::string& line);

/// Appends the lines of a string table, as read, to lines: the first line,
/// then every following line up to the one that holds both ")" and ";", or up
/// to the end or failure of the stream.
void readStringTable(std::istream& in, const std::string& line, velmoStringList& lines);

/// Reads one more line (empty when none can be read) and returns its
/// continuation value; throws as readValueBeforeSemicolon with that line.
std::string readNextLineValue(std::istream& in);

#endif  // FENDRO_GENERATOR_TEXT_LINESCANNER_H_
