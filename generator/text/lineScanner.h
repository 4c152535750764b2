// The token scanner of form-handler sources: line tests and the operations
// that cut values out of one line at its delimiters. None of them keeps state;
// a missing delimiter is a uilTokenError whose source is the line as read.
#ifndef FENDRO_GENERATOR_TEXT_LINESCANNER_H_
#define FENDRO_GENERATOR_TEXT_LINESCANNER_H_

#include <istream>
#include <string>
#include <string_view>

#include "adapters/velmoContainers.h"
#include "generator/text/sourceLine.h"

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
/// Where the word first occurs in the line at or after from; npos when it
/// does not (an empty word occurs at from). Sixteen places are tried at a
/// time by the word's first and last characters.
std::size_t findText(std::string_view line, std::string_view word, std::size_t from = 0);
/// Every place where the word occurs in the line, in order, into places (at
/// most most of them); returns how many there are, or most + 1 when there
/// are more.
std::size_t findEveryText(std::string_view line, std::string_view word, std::size_t* places,
                          std::size_t most);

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
/// openingOf a line as read, from its description.
inline lineOpening openingOf(const lineView& line) {
  if (line.first == line.text.size()) {
    return lineOpening::blank;
  }
  return line.text[line.first] == '!' ? lineOpening::comment : lineOpening::text;
}

/// True when the line contains "include" and "file" and is not commented out.
bool isIncludeLine(std::string_view line);
bool isIncludeLine(const lineView& line);

// ---- Statements at file level -----------------------------------------------

/// True for the lines the file reader passes over before any statement test:
/// comment lines, blank lines and lines holding "}" or "{".
bool isPassedOverLine(std::string_view line);
inline bool isPassedOverLine(const lineView& line) {
  return openingOf(line) != lineOpening::text || line.holds(kCloseBraceMark) ||
         line.holds(kOpenBraceMark);
}

/// True when the line begins with "value" and does not contain "string_table".
bool isValueStatement(std::string_view line);
bool isValueStatement(const lineView& line);

/// True when the line begins with "value" and contains "string_table".
bool isStringTableStatement(std::string_view line);
bool isStringTableStatement(const lineView& line);

/// True when the line begins with "object".
bool isObjectStatement(std::string_view line);

// ---- Value cutting on one line ------------------------------------------------

/// The object name of a header: from position 6 up to the first ":" behind
/// it, blank-stripped. Throws "Can't find" "Colon :" without that ":".
std::string readObjectName(std::string_view line);
/// readObjectName as a view of the line, or of scratch.
std::string_view objectNameView(std::string_view line, std::string& scratch);

/// The class text of a header: from the first "Qarn" to the end of the line,
/// blank-stripped. Throws "Can't find" "Qarn" without it.
std::string readObjectClass(std::string_view line);
/// readObjectClass as a view of the line, or of scratch.
std::string_view objectClassView(std::string_view line, std::string& scratch);

/// The name of a value statement: from position 5 up to the first ":" behind
/// it, blank-stripped. Throws "Can't find" "Colon :" without that ":".
std::string readValueName(std::string_view line);
/// readValueName as a view of the line, or of scratch.
std::string_view valueNameView(std::string_view line, std::string& scratch);

/// The text between the first ":" and the first ";" behind it, blank-stripped
/// (to the end of the line when no ";" follows; empty without a ":").
std::string readColonValue(std::string_view line);

/// The text behind the first ":" to the end of the line, blank-stripped
/// (empty without a ":").
std::string readColonValueHead(std::string_view line);

/// The continuation value: from the first non-space character up to the first
/// ";", blank-stripped. Throws "Missing" ";" without a ";".
std::string readValueBeforeSemicolon(std::string_view line);

/// The assignment value: between the first "=" and the next ";",
/// blank-stripped. Throws "Can't find" "=" without "=", and "Can't find"
/// "SemiColumn ;" when no ";" follows the value.
std::string readAssignedValue(std::string_view line);
/// readAssignedValue as a view of the line, or of scratch.
std::string_view assignedValueView(std::string_view line, std::string& scratch);

/// The quoted value: from the first non-space character behind the first
/// double quote up to the next double quote, unchanged. Throws "Missing"
/// "quote" without an opening or a closing quote.
std::string readQuotedText(std::string_view line);

/// The name behind the word "user_defined" up to ";", blank-stripped. Throws
/// "Can't find" "user_defined" without the word, and "Can't find"
/// "SemiColumn ;" when no ";" follows the name.
std::string readUserDefinedName(std::string_view line);
/// readUserDefinedName as a view of the line, or of scratch.
std::string_view userDefinedNameView(std::string_view line, std::string& scratch);

// ---- Operations that go on reading the stream ------------------------------------

/// The text of the value statement whose name readValueName has read from
/// line; when line holds no ";", following lines are taken until one does, or
/// until the stream ends or fails, which ends the text without an error.
std::string readValueText(std::istream& in, std::string_view line);
/// readValueText as a view of the line when the statement is that line
/// alone and nothing inside its value is stripped, else of scratch.
std::string_view valueTextView(std::istream& in, std::string_view line, std::string& scratch);

/// Appends the lines of a string table, as read, to lines: the first line,
/// then every following line up to the one that holds both ")" and ";", or up
/// to the end or failure of the stream.
void readStringTable(std::istream& in, std::string_view line, velmoStringList& lines);

/// Reads one more line (empty when none can be read) and returns its
/// continuation value; throws as readValueBeforeSemicolon with that line.
std::string readNextLineValue(std::istream& in);

#endif  // FENDRO_GENERATOR_TEXT_LINESCANNER_H_
