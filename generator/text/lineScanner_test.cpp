// The token scanner: line tests, statement tests and value cutting, each over
// a table of lines; the stream-reading operations over small sources.
#include "generator/text/lineScanner.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "generator/errors/uilException.h"
#include "generator/text/sourceLine.h"
#include "generator/text/sourceLinesForTests.h"

namespace {

// ---- stripBlanks and the quote rules -----------------------------------------

TEST(lineScanner, stripBlanks) {
  // clang-format off
  struct stripCase { const char* text; const char* stripped; };
  // The first row that matters shows both sides of the quote rule in one text: the spaces around
  // "=" and behind the closing quote go, while the one between A and B stays. All three forms of
  // stripping are held to the same expected text.
  const stripCase cases[] = {
      {"a b\tc", "abc"},
      {"x = \"A B\" ;", "x=\"A B\";"},
      {"  \t ", ""},
      {"", ""},
      // tabs go inside quotes too
      {"t = \"A\tB\";", "t=\"AB\";"},
      // single quotes protect nothing
      {"'A B'", "'AB'"},
      // a lone quote protects the spaces up to the end
      {"say \"a b", "say\"a b"},
      // quotes pair from left to right
      {"\"a b\" c \"d e\" f", "\"a b\"c\"d e\"f"},
      {"\"\" a", "\"\"a"},
      // only trimmed: the view is a part of the text
      {" \tname_1 \t", "name_1"},
      // a lone quote keeps the blanks behind it
      {" \"a ", "\"a "},
      {"a\" ", "a\" "},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // stripBlanks works in place, so it gets a string of its own and the literal in the table
    // stays as it is for the two calls below.
    std::string text = c.text;
    stripBlanks(text);
    EXPECT_EQ(c.stripped, text);
    EXPECT_EQ(c.stripped, strippedCopy(c.text));
    // The view may point into scratch or into the literal itself. Both outlive the comparison,
    // which is by content because one side is a string_view.
    std::string scratch;
    EXPECT_EQ(c.stripped, strippedView(c.text, scratch));
  }
}

// Texts of every length up to 40 over blanks, quotes and letters, each blank
// or quote alone at every place: the view agrees with the copy whatever
// stands where.
TEST(lineScanner, strippedViewAgreesWithTheCopy) {
  // One scratch serves all rounds on purpose: what an earlier, longer text left in it must not
  // show up in a later result.
  std::string scratch;
  for (std::size_t size = 0; size <= 40; ++size) {
    for (char odd : {' ', '\t', '"'}) {
      // The last round of each size has at equal to size. It leaves the text as plain letters, so
      // texts without any blank or quote are covered too, and so is the empty text.
      for (std::size_t at = 0; at <= size; ++at) {
        std::string text(size, 'x');
        // Without this test the last round would overwrite the terminator of the string, which is
        // undefined for any character but the null.
        if (at < size) {
          text[at] = odd;
        }
        SCOPED_TRACE(text);
        EXPECT_EQ(strippedCopy(text), strippedView(text, scratch));
        // The frame ends in a tab and then a space, so a quote inside makes more than a trim
        // necessary. With size 3 and a quote at 1, the framed text strips to x"x followed by one
        // space: the lone quote protects the last space, but the tab goes even there.
        const std::string framed = " \t" + text + "\t ";
        EXPECT_EQ(strippedCopy(framed), strippedView(framed, scratch));
      }
    }
  }
}

// ---- Line tests ----------------------------------------------------------------

TEST(lineScanner, commentBlankAndIncludeLines) {
  // clang-format off
  struct lineCase { const char* line; bool comment; bool blank; bool include; };
  // The include column depends on neither the order of the two words nor on word limits, as
  // "fileinclude" shows. A "!" makes a line a comment when just blanks precede it, so the row that
  // begins with a quoted x is still an include line although "!" stands before the words.
  const lineCase cases[] = {
      {"! note",                          true,  false, false},
      {"   ! note",                       true,  false, false},
      {"\t!note",                         true,  false, false},
      {"x = 1; ! note",                   false, false, false},
      {"  \"! quoted\"",                   false, false, false},
      {" \t \t! late",                      true,  false, false},
      {"",                                false, true,  false},
      {" \t  ",                           false, true,  false},
      {"include file 'forms.uil';",       false, false, true},
      {"include file 'a.uil'; ! ok",      false, false, true},
      {"fileinclude",                     false, false, true},
      {"! include file 'a.uil';",         true,  false, false},
      {"   !include file 'a.uil';",       true,  false, false},
      {"\t\"x\" ! include file",             false, false, true},
      {"include 'a.uil';",                false, false, false},
      {"INCLUDE FILE 'a.uil';",           false, false, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.comment, isCommentLine(c.line));
    EXPECT_EQ(c.blank, isBlankLine(c.line));
    EXPECT_EQ(c.include, isIncludeLine(c.line));
    // The same answers from the line's description.
    const lineView line = describedLine(c.line);
    // A description carries facts worked out beforehand, such as the place of the first character
    // that is no blank. The overloads that use it must not drift from those that look at the text.
    EXPECT_EQ(c.include, isIncludeLine(line));
    // The explicit string_view selects the overload that scans the text, so that two separate
    // implementations are compared and not one with itself.
    EXPECT_EQ(openingOf(std::string_view(c.line)), openingOf(line));
    // This row type has no column for passed-over lines, so just the agreement of the two
    // overloads is checked here. The expected answers stand in the table of fileLevelStatements.
    EXPECT_EQ(isPassedOverLine(std::string_view(c.line)), isPassedOverLine(line));
  }
}

// Each accepted line is paired with a near miss that differs in one respect: the case of a letter,
// a missing last letter, a similar character or a leading space.
TEST(lineScanner, wordTests) {
  EXPECT_TRUE(containsText("form_xpos = 5;", "form_x"));
  EXPECT_FALSE(containsText("Form_x = 5;", "form_x"));
  EXPECT_TRUE(hasArgumentsWord("  arguments {"));
  EXPECT_FALSE(hasArgumentsWord("argument"));
  EXPECT_TRUE(hasSemicolon("a;"));
  EXPECT_FALSE(hasSemicolon("a:"));
  EXPECT_TRUE(hasOpenBrace("x {"));
  EXPECT_FALSE(hasOpenBrace("x }"));
  EXPECT_TRUE(beginsWithText("object a", "object"));
  EXPECT_FALSE(beginsWithText(" object a", "object"));
}

// Lines made of a few letters, so that words occur, overlap and nearly occur
// at every place; lengths around the sixteen places tried at once.
TEST(lineScanner, findTextAgreesWithAPlainSearch) {
  // "aba", "abab" and the run of a can overlap themselves, and "b_ab" begins and ends with the
  // same letter. These are the words for which a search by first and last character finds many
  // false candidates. The empty word has a rule of its own.
  const std::string_view words[] = {
      "a", "ab", "aba", "abab", "arguments", "b_ab", "aaaaaaaaaaaaaaaaa", ""};
  // The fixed seed gives the same lines on every run, so a failing line can be met again. The
  // unsigned product may overflow, which is defined as wrapping.
  unsigned seed = 7;
  auto nextLetter = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after short periods.
    // With a 32-bit unsigned, the first call turns seed 7 into 3429651764; shifted by 16 that is
    // 52332, whose remainder by 5 is 2, so the first letter is "_".
    return "ab_gu"[(seed >> 16) % 5];
  };
  // Starting at length 0 also tries words that are longer than the line, where a search must not
  // read past the end.
  for (std::size_t size = 0; size <= 70; ++size) {
    for (int round = 0; round < 4; ++round) {
      std::string line;
      for (std::size_t i = 0; i < size; ++i) {
        line += nextLetter();
      }
      // "arguments" holds letters that nextLetter never gives, so it occurs only where it is put
      // in here. It has nine letters: for a shorter line size - 9 would wrap round to a huge
      // position and replace would throw. In a line of 25 it begins at 16, just behind the first
      // sixteen places.
      if (round == 3 && size >= 9) {
        line.replace(size - 9, 9, "arguments");  // at the very end
      }
      for (std::string_view word : words) {
        SCOPED_TRACE(line + " / " + std::string(word));
        // The range runs one past the end. At size the empty word is still found, at size + 1
        // nothing is, and std::string_view::find sets the expected answer for both.
        for (std::size_t from = 0; from <= size + 1; ++from) {
          EXPECT_EQ(std::string_view(line).find(word, from), findText(line, word, from)) << from;
        }
        // The header gives a rule for the empty word to findText alone, so findEveryText is not
        // asked about it.
        if (word.empty()) {
          continue;
        }
        std::vector<std::size_t> plain;
        // The search goes on one character behind the last hit, not behind the whole word, so
        // overlapping places count: "aba" occurs in "ababa" at 0 and at 2.
        for (std::size_t at = line.find(word); at != std::string::npos;
             at = line.find(word, at + 1)) {
          plain.push_back(at);
        }
        // A line has at most 70 characters, so even a one-letter word has no more than 70 places.
        // The limit of 80 is never passed, and count is the number of entries that were filled in.
        std::size_t places[80];
        const std::size_t count = findEveryText(line, word, places, 80);
        EXPECT_EQ(plain, std::vector<std::size_t>(places, places + count));
        // Past its limit the function reports most + 1 and not the full number: with room for two,
        // a word that occurs five times gives 3. This call writes to places again, so it has to
        // come after the comparison above.
        if (plain.size() > 2) {
          EXPECT_EQ(3u, findEveryText(line, word, places, 2)) << "more than it may hold";
        }
      }
    }
  }
}

TEST(lineScanner, isAllDigits) {
  // clang-format off
  struct digitsCase { const char* text; bool digits; };
  // Leading zeros are accepted, but a sign is not, so a text that passes is an unsigned number at
  // best. The empty text is refused although it holds no character that is wrong.
  const digitsCase cases[] = {
      {"007", true}, {"5", true}, {"", false}, {"-1", false}, {"1 2", false}, {"12a", false},
      {"+3", false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.digits, isAllDigits(c.text));
  }
}

// ---- Statements at file level --------------------------------------------------

TEST(lineScanner, fileLevelStatements) {
  // clang-format off
  struct statementCase {
    // The columns are independent answers, not one choice among several: a line may be true in
    // more than one of them.
    const char* line; bool passedOver; bool value; bool stringTable; bool object; bool include;
  };
  // The header with a brace is both passed over and an object statement, so the outcome depends on
  // asking isPassedOverLine first. "objects : QarnGroup" counts as an object statement because the
  // test is a bare prefix without a word end.
  const statementCase cases[] = {
      {"! object a : QarnForm",            true,  false, false, false, false},
      {"   ",                              true,  false, false, false, false},
      {"};",                               true,  false, false, false, false},
      {"  {",                              true,  false, false, false, false},
      // a header with a brace is passed over: no object is made from it
      {"object okForm : QarnForm {",       true,  false, false, true,  false},
      {"value k : 1;",                     false, true,  false, false, false},
      {"value t : string_table(",          false, false, true,  false, false},
      {"object okForm : QarnForm",         false, false, false, true,  false},
      {"objects : QarnGroup",              false, false, false, true,  false},
      // statements that do not begin in the first column are ignored
      {"   object okForm : QarnForm",      false, false, false, false, false},
      {"  value x : 1;",                   false, false, false, false, false},
      {"include file 'forms.uil';",        false, false, false, false, true},
      {"procedure p;",                     false, false, false, false, false},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.passedOver, isPassedOverLine(c.line));
    EXPECT_EQ(c.value, isValueStatement(c.line));
    // Value and string table statements share the prefix "value" and are told apart by
    // "string_table" alone, so no line can be both.
    EXPECT_EQ(c.stringTable, isStringTableStatement(c.line));
    EXPECT_EQ(c.object, isObjectStatement(c.line));
    EXPECT_EQ(c.include, isIncludeLine(c.line));
    // The same answers from the line's description.
    const lineView line = describedLine(c.line);
    // isObjectStatement takes nothing but text, which is why it has no counterpart among these
    // checks.
    EXPECT_EQ(c.passedOver, isPassedOverLine(line));
    EXPECT_EQ(c.value, isValueStatement(line));
    EXPECT_EQ(c.stringTable, isStringTableStatement(line));
    EXPECT_EQ(c.include, isIncludeLine(line));
  }
}

// ---- Value cutting on one line -----------------------------------------------------

using cutFunction = std::string (*)(std::string_view);

// A row either gives the value cut from the line, or, when value is null,
// the message and detail of the token error it throws.
struct cutCase {
  // The name stands beside the function pointer because a pointer says nothing readable in the
  // trace of a failure.
  const char* operation;
  cutFunction cut;
  const char* line;
  // Null selects the error branch. An empty string is a proper result, as for "value k :", whose
  // value is empty and raises no error.
  const char* value;
  const char* message;
  const char* detail;
};

// clang-format off
const cutCase kCutCases[] = {
    // object header
    {"readObjectName", readObjectName, "object okForm : QarnForm", "okForm", nullptr, nullptr},
    {"readObjectName", readObjectName, "objects : QarnGroup", "s", nullptr, nullptr},
    {"readObjectName", readObjectName, "object\tmy Form:QarnForm", "myForm", nullptr, nullptr},
    {"readObjectName", readObjectName, "object okForm QarnForm", nullptr, "Can't find", "Colon :"},
    {"readObjectName", readObjectName, "object", nullptr, "Can't find", "Colon :"},
    {"readObjectClass", readObjectClass, "object okForm : QarnForm", "QarnForm", nullptr, nullptr},
    {"readObjectClass", readObjectClass, "object okForm:QarnForm ! main", "QarnForm!main", nullptr, nullptr},
    {"readObjectClass", readObjectClass, "object b : QarnPushButton  ", "QarnPushButton", nullptr, nullptr},
    {"readObjectClass", readObjectClass, "object okForm : XmForm", nullptr, "Can't find", "Qarn"},
    // value statement
    {"readValueName", readValueName, "value k_title : \"Main Menu\";", "k_title", nullptr, nullptr},
    {"readValueName", readValueName, "value", nullptr, "Can't find", "Colon :"},
    {"readValueName", readValueName, "value k = 1;", nullptr, "Can't find", "Colon :"},
    {"readColonValue", readColonValue, "value k_title : \"Main Menu\";", "\"Main Menu\"", nullptr, nullptr},
    {"readColonValue", readColonValue, "value k_w : 10 + 2;", "10+2", nullptr, nullptr},
    {"readColonValue", readColonValue, "value t : 'A B';", "'AB'", nullptr, nullptr},
    {"readColonValue", readColonValue, "value k : a : b ; c;", "a:b", nullptr, nullptr},
    // a ";" in front of the colon does not end the value
    {"readColonValue", readColonValue, "value k;x : 1;", "1", nullptr, nullptr},
    {"readColonValueHead", readColonValueHead, "value k : first part", "firstpart", nullptr, nullptr},
    {"readColonValueHead", readColonValueHead, "value k :", "", nullptr, nullptr},
    // continuation value
    {"readValueBeforeSemicolon", readValueBeforeSemicolon, "   25 ;", "25", nullptr, nullptr},
    {"readValueBeforeSemicolon", readValueBeforeSemicolon, "a b;c;", "ab", nullptr, nullptr},
    {"readValueBeforeSemicolon", readValueBeforeSemicolon, ";", "", nullptr, nullptr},
    {"readValueBeforeSemicolon", readValueBeforeSemicolon, "   25", nullptr, "Missing", ";"},
    {"readValueBeforeSemicolon", readValueBeforeSemicolon, "", nullptr, "Missing", ";"},
    // assignment value
    {"readAssignedValue", readAssignedValue, "form_x = 10;", "10", nullptr, nullptr},
    {"readAssignedValue", readAssignedValue, "form_x = 1 0 ;", "10", nullptr, nullptr},
    {"readAssignedValue", readAssignedValue, "form_x = ;", "", nullptr, nullptr},
    {"readAssignedValue", readAssignedValue, "form_x=3; ! note", "3", nullptr, nullptr},
    {"readAssignedValue", readAssignedValue, "a = b = c;", "b=c", nullptr, nullptr},
    {"readAssignedValue", readAssignedValue, "t = \"A B\" ;", "\"A B\"", nullptr, nullptr},
    {"readAssignedValue", readAssignedValue, "form_x 10;", nullptr, "Can't find", "="},
    {"readAssignedValue", readAssignedValue, "form_x = 10", nullptr, "Can't find", "SemiColumn ;"},
    {"readAssignedValue", readAssignedValue, "form_x =   ", nullptr, "Can't find", "SemiColumn ;"},
    {"readAssignedValue", readAssignedValue, "form_x =", nullptr, "Can't find", "SemiColumn ;"},
    // a ";" in front of the "=" does not count
    {"readAssignedValue", readAssignedValue, "a; x = 1", nullptr, "Can't find", "SemiColumn ;"},
    // quoted value
    {"readQuotedText", readQuotedText, "handler_title = \"Main  Form\";", "Main  Form", nullptr, nullptr},
    {"readQuotedText", readQuotedText, "handler_reference = \"  main.uil \";", "main.uil ", nullptr, nullptr},
    {"readQuotedText", readQuotedText, "t = \"\";", "", nullptr, nullptr},
    {"readQuotedText", readQuotedText, "t = \"   \";", "", nullptr, nullptr},
    {"readQuotedText", readQuotedText, "t = \"a\tb\" \"c\";", "a\tb", nullptr, nullptr},
    {"readQuotedText", readQuotedText, "handler_reference = main.uil;", nullptr, "Missing", "quote"},
    {"readQuotedText", readQuotedText, "t = \"main.uil;", nullptr, "Missing", "quote"},
    {"readQuotedText", readQuotedText, "t = \"   ", nullptr, "Missing", "quote"},
    // user_defined name
    {"readUserDefinedName", readUserDefinedName, "user_defined   menu1 ;", "menu1", nullptr, nullptr},
    {"readUserDefinedName", readUserDefinedName, "  user_defined a b;", "ab", nullptr, nullptr},
    {"readUserDefinedName", readUserDefinedName, "menu1;", nullptr, "Can't find", "user_defined"},
    {"readUserDefinedName", readUserDefinedName, "user_defined menu1", nullptr, "Can't find", "SemiColumn ;"},
    {"readUserDefinedName", readUserDefinedName, "user_defined;", nullptr, "Can't find", "SemiColumn ;"},
    {"readUserDefinedName", readUserDefinedName, "user_defined ", nullptr, "Can't find", "SemiColumn ;"},
};
// clang-format on

TEST(lineScanner, valueCutting) {
  for (const auto& c : kCutCases) {
    SCOPED_TRACE(std::string(c.operation) + " of " + c.line);
    if (c.value) {
      // Quoted text keeps its inner and trailing blanks and loses just the leading spaces. When
      // nothing but spaces stands between the quotes, the first character that is no space is the
      // closing quote itself, so the value is empty.
      EXPECT_EQ(c.value, c.cut(c.line));
      continue;
    }
    // The exception is caught by hand because its fields are compared. ADD_FAILURE records an
    // unexpected success and lets the remaining rows run.
    try {
      c.cut(c.line);
      ADD_FAILURE() << "accepted";
    } catch (const uilTokenError& e) {
      EXPECT_EQ(c.message, e.getMessage());
      EXPECT_EQ(c.detail, e.getDetail());
      // The source has to be the whole line with its blanks, not the stretch that was being cut.
      EXPECT_EQ(c.line, e.getSource());
    }
  }
}

// ---- Operations that go on reading the stream -----------------------------------------

// The cuts that end at a delimiter, worked out by their rules one step at a
// time: the value, or the detail of the error.
std::string plainCut(std::string_view line, std::size_t begin, char delimiter, bool needed,
                     const char* detail) {
  // A start of npos means that skipping spaces ran off the end of the line, as in "form_x =   ".
  // No delimiter can follow then, and substr would throw for that position.
  if (begin == std::string_view::npos) {
    return std::string("error ") + detail;
  }
  // The search begins at the start of the value, so a delimiter in front of it does not count: in
  // "a; x = 1" the ";" is not found.
  std::size_t end = line.find(delimiter, begin);
  if (end == std::string_view::npos) {
    if (needed) {
      return std::string("error ") + detail;
    }
    end = line.size();
  }
  // Stripping comes after cutting, so quotes pair from the start of the cut and not from the start
  // of the line. A line made of a quote, then " = a b;", gives "ab", although its quote is still
  // open at that point.
  return strippedCopy(line.substr(begin, end - begin));
}

// Folds both outcomes into one string, so that a value and an error can be compared with what
// plainCut gives. A stripped value has no space outside quotes and so cannot be taken for an error
// text, which has one behind "error".
template <class Cut>
std::string cutOrError(Cut cut, std::string_view line) {
  try {
    return cut(line);
  } catch (const uilTokenError& e) {
    return "error " + e.getDetail();
  }
}

// Lines of blanks, quotes, delimiters and letters around the words the cuts
// look for, of every length up to 50: each cut agrees with its rule.
TEST(lineScanner, cutsAgreeWithTheirRules) {
  unsigned seed = 11;
  // Gives a number from 0 up to range - 1; a range of 0 would divide by zero.
  auto next = [&seed](unsigned range) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % range;
  };
  const std::string_view pieces[] = {" ",  "\t",           "\"",     ";",     ":",  "=",  "a",
                                     "bc", "user_defined", "object", "value", "  ", "x_1"};
  for (int round = 0; round < 3000; ++round) {
    std::string line;
    const std::size_t size = next(51);
    // The line grows by whole pieces, so the last one can carry it some characters beyond size. A
    // size of 0 leaves it empty.
    while (line.size() < size) {
      line += pieces[next(std::size(pieces))];
    }
    // Random pieces seldom open a line with a keyword, so every third round puts one in front.
    // Those rounds alternate: 0, 6 and 12 get "object", 3, 9 and 15 get "value".
    if (round % 3 == 0) {
      line.insert(0, round % 2 == 0 ? "object" : "value");
    }
    SCOPED_TRACE(line);
    const std::string_view view = line;
    const std::size_t equals = view.find('=');
    // Without the test for npos, equals + 1 would wrap to 0 and the search would start at the
    // beginning of the line. Only spaces are skipped here; a tab behind "=" becomes part of the
    // cut and goes when it is stripped.
    const std::size_t afterEquals = equals == std::string_view::npos
                                        ? std::string_view::npos
                                        : view.find_first_not_of(' ', equals + 1);
    // A missing "=" and a missing ";" carry different details, so the first is settled here before
    // plainCut can report the second.
    EXPECT_EQ(equals == std::string_view::npos
                  ? "error ="
                  : plainCut(view, afterEquals, ';', true, "SemiColumn ;"),
              cutOrError(readAssignedValue, view));
    const std::size_t word = view.find("user_defined");
    // The name begins behind the first space after the word, and whatever stands between the two
    // is dropped: in "user_definedbc a;" the space is at 14 and the name is "a". Without any space
    // there is no name, and the error is that of a missing ";".
    const std::size_t space = word == std::string_view::npos ? word : view.find(' ', word);
    EXPECT_EQ(
        word == std::string_view::npos
            ? "error user_defined"
            : plainCut(view,
                       space == std::string_view::npos ? space : view.find_first_not_of(' ', space),
                       ';', true, "SemiColumn ;"),
        cutOrError(readUserDefinedName, view));
    const std::size_t colon = view.find(':');
    // colon + 1 may equal the length of the line, which find and substr both accept, giving an
    // empty value. The delimiter is not needed here, so the empty detail is never used.
    EXPECT_EQ(colon == std::string_view::npos ? "" : plainCut(view, colon + 1, ';', false, ""),
              cutOrError(readColonValue, view));
    // The object and value cuts start at a fixed position, the length of the keyword, so they are
    // compared just for lines that open with it. That also keeps the position inside the line.
    if (line.starts_with("object")) {
      EXPECT_EQ(plainCut(view, 6, ':', true, "Colon :"), cutOrError(readObjectName, view));
    }
    if (line.starts_with("value")) {
      EXPECT_EQ(plainCut(view, 5, ':', true, "Colon :"), cutOrError(readValueName, view));
      std::istringstream none;
      std::string scratch;
      // With a ";" anywhere in the line the statement needs no further lines, even when the ";"
      // precedes the colon. The empty stream has nothing to add, so the view must equal the
      // one-line cut.
      if (view.find(';') != std::string_view::npos) {
        EXPECT_EQ(cutOrError(readColonValue, view),
                  std::string(valueTextView(none, view, scratch)));
      }
    }
  }
}

TEST(lineScanner, readValueText) {
  // clang-format off
  struct valueCase {
    const char* what; const char* line; std::string following; const char* text;
    std::vector<std::string> rest;
  };
  // Continuation lines are joined without a separator and each is stripped: "a", "!b", nothing,
  // "{c}" and "de" make "a!b{c}de". The x behind the ";" is lost with its line. In the last row
  // the line of 120 characters makes reading fail, so the text stays "ab" and nothing more is
  // expected from the stream, not even "d;".
  const valueCase cases[] = {
      {"one line", "value k_w : 10 + 2;", "next\n", "10+2", {"next"}},
      {"over three lines", "value k : first", "second\nthird;\nnext\n", "firstsecondthird", {"next"}},
      {"source ends inside", "value k : first", "second\n", "firstsecond", {}},
      {"continuation lines are not tested", "value k : a", "! b\n\n {c}\n  d e ;x\n", "a!b{c}de", {}},
      {"a lone ; ends the text", "value k : a", "   ;\nnext\n", "a", {"next"}},
      {"a line too long ends the text", "value k : a", "b\n" + std::string(120, 'c') + "\nd;\n", "ab", {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.following);
    EXPECT_EQ(c.text, readValueText(in, c.line));
    // What is left shows where reading stopped: the line with the ";" must be consumed and the one
    // behind it must not. This has to follow the call above, which moves the stream.
    EXPECT_EQ(c.rest, restOf(in));
  }
}

TEST(lineScanner, readStringTable) {
  // clang-format off
  struct tableCase {
    const char* what; const char* line; const char* following;
    std::vector<std::string> lines; std::vector<std::string> rest;
  };
  // The two end marks may come in either order, but have to stand on one line. They are not looked
  // for in the first line, so a table that closes there still takes lines up to the next one that
  // holds both.
  const tableCase cases[] = {
      {"up to the line with ) and ;", "value t : string_table(", "  'a',\n  ! kept\n  'z');\nnext\n",
       {"value t : string_table(", "  'a',", "  ! kept", "  'z');"}, {"next"}},
      {"the end may be ; then )", "value t : string_table(", "  'a'; x )\nnext\n",
       {"value t : string_table(", "  'a'; x )"}, {"next"}},
      {"the first line is not tested", "value t : string_table('a');", "'b',\n'c');\nnext\n",
       {"value t : string_table('a');", "'b',", "'c');"}, {"next"}},
      {"source ends inside", "value t : string_table(", "'a',\n",
       {"value t : string_table(", "'a',"}, {}},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.following);
    velmoStringList lines;
    // A line that is already in the list shows that the table is appended and does not replace
    // what the caller has collected.
    lines.push_back("earlier table line");
    readStringTable(in, c.line, lines);
    std::vector<std::string> expected{"earlier table line"};
    expected.insert(expected.end(), c.lines.begin(), c.lines.end());
    // The list is copied into a vector so that both sides have the same type and their order is
    // compared as well.
    EXPECT_EQ(expected, std::vector<std::string>(lines.begin(), lines.end()));
    EXPECT_EQ(c.rest, restOf(in));
  }
}

TEST(lineScanner, readNextLineValue) {
  // The whole line is taken from the stream, although the value ends at the ";" and the leading
  // spaces are skipped.
  std::istringstream in("   25 ;\nnext\n");
  EXPECT_EQ("25", readNextLineValue(in));
  EXPECT_EQ(std::vector<std::string>{"next"}, restOf(in));

  // the next line is consumed whatever it holds
  std::istringstream noSemicolon("form_y = 3\nnext\n");
  try {
    readNextLineValue(noSemicolon);
    ADD_FAILURE() << "accepted";
  } catch (const uilTokenError& e) {
    EXPECT_EQ("Missing", e.getMessage());
    EXPECT_EQ(";", e.getDetail());
    // The source of the error is the line that was just read, so a caller learns which line lacked
    // the ";".
    EXPECT_EQ("form_y = 3", e.getSource());
  }
  // The error leaves the stream usable and placed behind the offending line; reading can go on
  // with "next".
  EXPECT_EQ(std::vector<std::string>{"next"}, restOf(noSemicolon));

  // nothing left to read: the line is empty
  std::istringstream empty("");
  try {
    // The end of the source has no error of its own: the line counts as empty, and an empty line
    // lacks its ";".
    readNextLineValue(empty);
    ADD_FAILURE() << "accepted";
  } catch (const uilTokenError& e) {
    EXPECT_EQ("Missing", e.getMessage());
    EXPECT_EQ(";", e.getDetail());
    EXPECT_EQ("", e.getSource());
  }
}

}  // namespace
