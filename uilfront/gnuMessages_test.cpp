// uil's messages turned into the compilers' one-line form: the exact lines,
// what passes unchanged, and the form checked with the expression gcc's
// manual gives for its messages.
#include "uilfront/gnuMessages.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>

namespace {

// Runs uil output through a gnuMessageFilter and compares the complete text that comes out. The
// helper here cuts a text at its line ends, hands each piece over without its line end, and adds
// what finish() releases, so lines still held back count too. One test takes a table of cases
// through a small line map, the other passes no map and expects uil's own file and line.
std::string filtered(gnuMessageFilter& filter, const std::string& text) {
  std::string out;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    out += filter.line(std::string_view(text).substr(start, end - start), true);
  }
  // A text that ends in a line end leaves nothing here, so the filter is not given an extra empty
  // line, which it could hold as the start of a message.
  if (start < text.size()) {
    out += filter.line(std::string_view(text).substr(start), false);
  }
  return out + filter.finish();
}

struct gnuCase {
  const char* title;
  const char* uil;
  const char* expected;
};

TEST(gnuMessages, eachMessageBecomesOneLocatedLineWithItsSource) {
  std::string error;
  std::optional<std::vector<lineMapRecord>> records =
      parseLineMap("fendro-linemap 1\n1 1 1 main.uil\n3 7 1 sub/panel.uil\n", error);
  ASSERT_TRUE(records.has_value()) << error;
  const lineMapIndex map(std::move(*records));
  // Merged line 6 is 140 characters long: uil counts it as lines 6 and 7.
  const mergedFile merged{
      map, [](std::string_view name) { return name == "app.uil"; },
      uilLineNumbers::ofText("1\n2\n3\n4\n5\n" + std::string(140, 'x') + "\n7\n")};
  const gnuCase cases[] = {
      {"an error with its source and caret",
       "\n\tvalue b : zz;\n\t          *\nError: value zz was never defined\n"
       "\t\t line: 4  file: app.uil\n",
       "sub/panel.uil:8:11: error: value zz was never defined\n"
       "    8 | value b : zz;\n"
       "      |           ^\n"},
      {"a warning and a note, and the summary that stays",
       "\n\tobject x : XmLabel {\n\t*\nWarning: the control is not supported\n"
       "\t\t line: 1  file: app.uil\n"
       "\nInfo: superseded\n\t\t line: 2  position: 4  file: app.uil\n"
       "\nInfo: errors: 0  warnings: 1  informationals: 1\n",
       "main.uil:1:1: warning: the control is not supported\n"
       "    1 | object x : XmLabel {\n"
       "      | ^\n"
       "main.uil:2: note: superseded\n"
       "\nInfo: errors: 0  warnings: 1  informationals: 1\n"},
      {"a severe message about another file keeps that file",
       "Severe: error opening source file\n\t\t line: 3  file: other.uil\n",
       "other.uil:3: error: error opening source file\n"},
      {"the second stretch of a long line and the line after it",
       "\n\tyyy\n\t  *\nError: line truncated at 132 characters\n\t\t line: 7  file: app.uil\n"
       "\nError: unexpected token\n\t\t line: 8  file: app.uil\n",
       "sub/panel.uil:10:134: error: line truncated at 132 characters\n"
       "   10 | yyy\n"
       "      |   ^\n"
       "sub/panel.uil:11: error: unexpected token\n"},
      {"lines that make no message pass as they are",
       "\nInfo: no UID file was produced\n\n\tstray\nplain text\n\t\t line: 2  file: app.uil\n"
       "tail without line end",
       "\nInfo: no UID file was produced\n\n\tstray\nplain text\n\t\t line: 2  file: main.uil\n"
       "tail without line end"},
  };
  for (const gnuCase& c : cases) {
    SCOPED_TRACE(c.title);
    // The filter keeps held lines between calls, so each case gets its own.
    gnuMessageFilter filter(&merged);
    EXPECT_EQ(c.expected, filtered(filter, c.uil));
  }
}

TEST(gnuMessages, withoutAMapTheLocationIsUilsOwn) {
  gnuMessageFilter filter(nullptr);
  const std::string out =
      filtered(filter,
               "\n\tvalue b : ;\n\t          *\nError: unexpected SEMICOLON token seen\n"
               "\t\t line: 5  file: app.uil\n");
  // The caret follows a tab and 10 blanks, which makes column 11; the margin pads the line number
  // to five characters.
  EXPECT_EQ(
      "app.uil:5:11: error: unexpected SEMICOLON token seen\n    5 | value b : ;\n"
      "      |           ^\n",
      out);
  // The form gcc's manual gives for a message editors can read.
  EXPECT_TRUE(
      std::regex_search(out, std::regex("^[^:]+:[0-9]+(:[0-9]+)?: (error|warning|note): ")));
}

}  // namespace
