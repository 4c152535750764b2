// The messages of a failed merge and of uil through fendro-uil, in the
// tools' own form (FENDRO_DIAGNOSTICS unset) and in the compilers' form
// (FENDRO_DIAGNOSTICS=gnu): the exact lines of each, and the second checked
// with the expression gcc's manual gives for the messages editors read.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/runProcess.h"
#include "tests/support/tempTree.h"

namespace {

// Each entry of the table is written out as a small source tree and run twice, once in each form,
// and status and standard error are compared byte for byte. A case either stops at the launcher's
// merge or goes on to compile the merged app.uil through fendro-uil, and then only the compiler's
// result is compared. The expression is a second check on the second form: "sub/b.uil:3: error: "
// fits it, while "fendro: error: " does not, having no line number.
const std::regex kGnuForm("^[^:]+:[0-9]+(:[0-9]+)?: (error|warning|note): ");

struct diagnosticCase {
  const char* title;
  // Names are relative to the case's own directory. The first has to be main.uil because the merge
  // is always started on that name.
  std::vector<std::pair<std::string, std::string>> files;  // main.uil first
  bool compile;  ///< merge, then compile the merged file through fendro-uil
  int status;    ///< of the merge, or of fendro-uil
  // The whole standard error of the run that ends the case, blank lines included; gnu is the same
  // for the other form.
  std::string classic;
  std::string gnu;
};

const std::string kHandlerSource =
    "object h1 : QarnFormHandler\n{\narguments\n{\nhandler_title = \"f\";\n"
    "handler_reference = \"handlers/h.uil\";\n}\n};\n";

// The expected columns count from 1: in "value panel_text : ;" the semicolon is character 20, so
// 19 blanks precede the star of the classic form after its tab. In the long line, 12 characters of
// text and 119 blanks make the 131 that are shown. A warning alone leaves the status 0.
const diagnosticCase kCases[] = {
    {"a missing include in the top file",
     {{"main.uil", "module m\ninclude file 'gone.uil';\nend module;\n"}},
     false,
     255,
     "\nERROR : file gone.uil not found\n\n",
     "main.uil:2: error: file gone.uil not found\n"},
    {"a missing include three files down",
     {{"main.uil", "module m\ninclude file 'a.uil';\nend module;\n"},
      {"a.uil", "value a : 1;\ninclude file 'sub/b.uil';\n"},
      {"sub/b.uil", "! b\n\ninclude file 'gone.uil';\n"}},
     false,
     255,
     "\nERROR : file gone.uil not found\n\n",
     "In file included from a.uil:2,\n                 from main.uil:2:\n"
     "sub/b.uil:3: error: file gone.uil not found\n"},
    {"a generator error in a handler file",
     {{"main.uil", "module m\ninclude file 'forms.uil';\nend module;\n"},
      {"forms.uil", kHandlerSource},
      {"handlers/h.uil",
       "object f : QarnForm\n{\narguments\n{\n}\ncontrols\n{\n}\n};\nobject g QarnLabel\n"}},
     false,
     255,
     "\nERROR : Unable to Do UIL Preprocessing\n",
     "handlers/h.uil:10: error: Can't find Colon :\n"
     "fendro: error: Unable to Do UIL Preprocessing\n"},
    {"a handler file found nowhere",
     {{"main.uil", "module m\ninclude file 'forms.uil';\nend module;\n"},
      {"forms.uil", "\n" + kHandlerSource}},
     false,
     255,
     "\nERROR : file handlers/h.uil not found\n\n",
     "forms.uil:2: error: file handlers/h.uil not found\n"},
    {"a uil error in an included file",
     {{"main.uil", "module m\ninclude file 'sub/panel.uil';\nend module;\n"},
      {"sub/panel.uil", "! the panel\nvalue panel_text : ;\n"}},
     true,
     1,
     "\n\tvalue panel_text : ;\n\t                   *\n"
     "Error: unexpected SEMICOLON token seen - parsing resumes after \";\"\n"
     "\t\t line: 2  file: sub/panel.uil\n\nInfo: no UID file was produced\n\n"
     "Info: errors: 1  warnings: 0  informationals: 1\n",
     "sub/panel.uil:2:20: error: unexpected SEMICOLON token seen - parsing resumes after \";\"\n"
     "    2 | value panel_text : ;\n"
     "      |                    ^\n"
     "\nInfo: no UID file was produced\n\n"
     "Info: errors: 1  warnings: 0  informationals: 1\n"},
    {"a uil error after a line longer than uil reads at once",
     {{"main.uil", "module m\ninclude file 'long.uil';\nend module;\n"},
      {"long.uil", "value a : 1;" + std::string(140, ' ') + "\nvalue b : ;\n"}},
     true,
     1,
     // uil shows the first 131 characters of the long line, which it counts
     // as two lines: the next message is still at the file's line 2.
     "\n\tvalue a : 1;" + std::string(119, ' ') +
         "\nError: line truncated at 132 characters\n\t\t line: 1  file: long.uil\n\n"
         "\tvalue b : ;\n\t          *\n"
         "Error: unexpected SEMICOLON token seen - parsing resumes after \";\"\n"
         "\t\t line: 2  file: long.uil\n\nInfo: no UID file was produced\n\n"
         "Info: errors: 2  warnings: 0  informationals: 1\n",
     "long.uil:1: error: line truncated at 132 characters\n    1 | value a : 1;" +
         std::string(119, ' ') +
         "\nlong.uil:2:11: error: unexpected SEMICOLON token seen - parsing resumes after \";\"\n"
         "    2 | value b : ;\n      |           ^\n\nInfo: no UID file was produced\n\n"
         "Info: errors: 2  warnings: 0  informationals: 1\n"},
    {"a uil warning in an included file",
     {{"main.uil", "module m\ninclude file 'label.uil';\nend module;\n"},
      {"label.uil",
       "\nobject x : XmLabel { controls { XmPushButton y; }; };\nobject y : XmPushButton {};\n"}},
     true,
     0,
     "\n\tobject x : XmLabel { controls { XmPushButton y; }; };\n"
     "\t                                              *\n"
     "Warning: the XmPushButton control is not supported for the XmLabel object\n"
     "\t\t line: 2  file: label.uil\n\nInfo: errors: 0  warnings: 1  informationals: 0\n",
     "label.uil:2:47: warning: the XmPushButton control is not supported for the XmLabel object\n"
     "    2 | object x : XmLabel { controls { XmPushButton y; }; };\n"
     "      |                                               ^\n"
     "\nInfo: errors: 0  warnings: 1  informationals: 0\n"},
};

processResult runCase(const diagnosticCase& c, const tempTree& tree, bool gnu) {
  // Both programs get these same options, so they share one directory and one line map name.
  processOptions options;
  options.directory = tree.path();
  options.environment = {"FENDRO_LINEMAP=app.linemap"};
  if (gnu) {
    options.environment.push_back("FENDRO_DIAGNOSTICS=gnu");
  }
  processResult merged = runProcess({FENDRO_LAUNCHER, "main.uil", "app.uil", "1"}, options);
  if (!c.compile) {
    // The messages under test are the merge's own here, so nothing is compiled.
    return merged;
  }
  // An ASSERT cannot be used in a function that returns a value, so the compile is still tried
  // after a failed merge, with the merge's messages shown in the report.
  EXPECT_EQ(0, merged.status) << merged.err;
  return runProcess({FENDRO_UIL_FRONT, "-o", "app.uid", "app.uil"}, options);
}

TEST(diagnostics, eachErrorInBothForms) {
  for (const diagnosticCase& c : kCases) {
    SCOPED_TRACE(c.title);
    // A new tree for each case keeps one case's files from another; the two runs of a case share
    // it, the classic one first.
    tempTree tree;
    for (const auto& [name, text] : c.files) {
      tree.write(name, text);
    }
    const processResult classic = runCase(c, tree, false);
    EXPECT_EQ(c.status, classic.status);
    EXPECT_EQ(c.classic, classic.err);
    const processResult gnu = runCase(c, tree, true);
    EXPECT_EQ(c.status, gnu.status);
    EXPECT_EQ(c.gnu, gnu.err);
    // Standard output is the same in both forms (the progress, a banner).
    EXPECT_EQ(classic.out, gnu.out);
    // Each message's first line is in the form editors read; what else
    // there is are the ways to an include, the source and caret, and uil's
    // closing lines.
    std::size_t located = 0;
    // Walks the text by newlines, leaving the newline out of each line. A tail without one is not
    // visited, but the exact comparison above covers it.
    for (std::size_t start = 0, end; (end = gnu.err.find('\n', start)) != std::string::npos;
         start = end + 1) {
      const std::string line = gnu.err.substr(start, end - start);
      if (std::regex_search(line, kGnuForm)) {
        ++located;
      } else {
        // Both the source line and the caret line hold " | ", so one test admits the two.
        EXPECT_TRUE(line.empty() || line.starts_with("In file included from ") ||
                    line.starts_with("                 from ") ||
                    line.starts_with("fendro: error: ") || line.find(" | ") != std::string::npos ||
                    line.starts_with("Info: "))
            << line;
      }
    }
    // Without this, a text made up only of the lines admitted above, or an empty one, would pass
    // the loop.
    EXPECT_GE(located, 1u);
  }
}

}  // namespace
