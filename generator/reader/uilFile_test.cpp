// Reading one source into a uilFile: the file-level statement rules, the
// order of what is kept, and the empty-file error.
#include "generator/reader/uilFile.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "generator/errors/uilException.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilForm.h"
#include "generator/objects/uilGroup.h"
#include "generator/objects/uilHandler.h"
#include "generator/reader/sourceReader.h"
#include "generator/text/sourceLinesForTests.h"

namespace {

// Joins name and class as "okForm:QarnForm", so that one vector comparison checks both together
// with the order of the list.
std::vector<std::string> names(const uilObjectList& objects) {
  std::vector<std::string> result;
  for (const uilObject* object : objects) {
    result.push_back(object->getName() + ":" + object->getClassName());
  }
  return result;
}

// Copies the list into a vector, which can be compared with a braced list of the expected lines,
// order included.
std::vector<std::string> texts(const velmoStringList& lines) {
  return std::vector<std::string>(lines.begin(), lines.end());
}

// One source mixes the statement kinds with near misses. The indented object and value lines and
// the header with its brace on the same line must leave no trace, and the objects and handlers are
// interleaved to show that each list keeps source order.
TEST(uilFile, sortsStatementsIntoItsContainers) {
  std::istringstream in(
      "value k_title : \"Main Menu\";\n"
      "value k_w : 10 + 2;\n"
      "value k_title : \"second\";\n"  // the first definition wins
      "value k_long : first\n"
      "second\n"
      "third;\n"
      "value t : string_table(\n"
      "  'a',\n"
      "  'z');\n"
      "include file 'forms.uil';\n"
      "object h2 : QarnFormHandler\n"
      "{ arguments\n"
      "    handler_reference = \"b.uil\";\n"
      "}\n"
      "object okForm : QarnForm\n"
      "{\n"
      "arguments\n"
      "{\n"
      "form_x = 10;\n"
      "}\n"
      "controls\n"
      "{\n"
      "user_defined a1;\n"
      "}\n"
      "};\n"
      "object h1 : QarnFormHandler\n"
      "{\n"
      "arguments\n"
      "{\n"
      "handler_reference = \"a.uil\";\n"
      "}\n"
      "};\n"
      "object a1 : QarnButton\n"
      "{\n"
      "arguments\n"
      "{\n"
      "}\n"
      "};\n"
      "objects : QarnGroup\n"
      "{\n"
      "arguments\n"
      "{\n"
      "}\n"
      "controls\n"
      "{\n"
      "}\n"
      "};\n"
      "   object indented : QarnForm\n"
      "  value indented : 1;\n"
      "object braced : QarnForm {\n"
      "include file 'a.uil'; ! ok\n"
      "! include file 'commented.uil';\n");
  uilFile file;
  file.readSource(in);

  // The line "objects : QarnGroup" counts as an object statement: what follows the word "object"
  // is the name, here "s". The two handlers are absent because they go to a list of their own.
  EXPECT_EQ((std::vector<std::string>{"okForm:QarnForm", "a1:QarnButton", "s:QarnGroup"}),
            names(file.getObjects()));
  EXPECT_EQ((std::vector<std::string>{"h2:QarnFormHandler", "h1:QarnFormHandler"}),
            names(file.getHandlers()));
  // References stand in the order of the handlers, so "b.uil" at index 0 belongs to h2, although
  // h1 sorts before it by name.
  EXPECT_EQ((std::vector<std::string>{"b.uil", "a.uil"}), texts(file.getHandlerReferences()));
  EXPECT_EQ(2u, file.getHandlerReferenceCount());
  // Spaces go outside quotes and stay inside them: 10 + 2 becomes "10+2", while "Main Menu" keeps
  // its space. The three lines of k_long are joined with nothing between them.
  const runTextMap expectedValues = {
      {"k_long", "firstsecondthird"}, {"k_title", "\"Main Menu\""}, {"k_w", "10+2"}};
  EXPECT_EQ(expectedValues, file.getValues());
  // Table lines are kept as written, with their indentation, and t gets no entry among the values.
  EXPECT_EQ((std::vector<std::string>{"value t : string_table(", "  'a',", "  'z');"}),
            texts(file.getStringTableLines()));
  // A comment behind an include stays part of the kept line; a line that starts as a comment is
  // passed over before the include test.
  EXPECT_EQ((std::vector<std::string>{"include file 'forms.uil';", "include file 'a.uil'; ! ok"}),
            texts(file.getIncludeLines()));
  EXPECT_EQ("", file.getName());

  // The front object is okForm, though h2 comes first in the source. The pointer is only borrowed:
  // the file deletes the object.
  auto form = dynamic_cast<uilForm*>(file.getObjects().front());
  ASSERT_NE(nullptr, form);
  EXPECT_EQ("10", form->getX());
  // The control is kept by name, so okForm can list a1 before the object a1 has been read.
  EXPECT_EQ((std::vector<std::string>{"a1"}), listOf(form->getControls()));
}

// The value's name contains "include", which is enough for the include test that a table's first
// line still goes through. The table reader takes the second line too, although the first already
// ends with a closing bracket.
TEST(uilFile, aStringTableLineIsAlsoTestedForInclude) {
  std::istringstream in("value include_file : string_table('a');\n'b');\n");
  uilFile file;
  file.readSource(in);
  EXPECT_EQ(2u, file.getStringTableLines().size());
  EXPECT_EQ((std::vector<std::string>{"value include_file : string_table('a');"}),
            texts(file.getIncludeLines()));
  EXPECT_TRUE(file.getValues().empty());
}

TEST(uilFile, emptyInputAndUnreadableFirstLine) {
  {
    // With no characters at all, the first read fails at the end of the input, and both conditions
    // for the error hold.
    std::istringstream in("");
    uilFile file;
    try {
      file.readSource(in);
      ADD_FAILURE() << "an empty source was accepted";
    } catch (const uilFileError& error) {
      EXPECT_EQ("Empty file: ", error.getMessage());
      EXPECT_EQ("file empty", error.getSource());
      EXPECT_EQ("file empty", error.getDetail());
    }
  }
  {
    // One empty line is a line: no error, nothing in the file.
    std::istringstream in("\n");
    uilFile file;
    EXPECT_NO_THROW(file.readSource(in));
    EXPECT_TRUE(file.getObjects().empty());
  }
  {
    // A first line of 120 characters fails the read without reaching the
    // end of the input: an empty file, and no error.
    std::istringstream in(std::string(120, 'x') + "\nobject f : QarnForm\n");
    // No line was read here either, but the stream is not at its end, and that alone keeps the
    // error from being thrown.
    uilFile file;
    EXPECT_NO_THROW(file.readSource(in));
    EXPECT_TRUE(file.getObjects().empty());
  }
  {
    // Reading stops at a line too long; what came before stays.
    std::istringstream in("value a : 1;\n" + std::string(119, 'y') + "\n" + std::string(120, 'z') +
                          "\nvalue b : 2;\n");
    // The line of 119 characters is still read and matches no statement rule; the one of 120 ends
    // the loop, so b is never reached.
    uilFile file;
    file.readSource(in);
    EXPECT_EQ((runTextMap{{"a", "1"}}), file.getValues());
  }
}

TEST(uilFile, tokenErrorsPassThroughWithTheLine) {
  // clang-format off
  struct errorCase { const char* source; const char* line; const char* message; const char* detail; };
  // The first source lacks the colon and the second has it but not the class prefix, so each stops
  // at a different token. A bare "value" or "object" already counts as a statement and fails at
  // the colon.
  const errorCase cases[] = {
      {"object okForm QarnForm\n",    "object okForm QarnForm",    "Can't find", "Colon :"},
      {"object okForm : XmForm\n",    "object okForm : XmForm",    "Can't find", "Qarn"},
      {"value\n",                     "value",                     "Can't find", "Colon :"},
      {"object\n",                    "object",                    "Can't find", "Colon :"},
  };
  // clang-format on
  for (const errorCase& c : cases) {
    SCOPED_TRACE(c.source);
    std::istringstream in(c.source);
    uilFile file;
    try {
      file.readSource(in);
      ADD_FAILURE() << "accepted";
    } catch (const uilTokenError& error) {
      // The error's source is the offending line without its newline, unlike the fixed text that
      // the empty-file error carries.
      EXPECT_EQ(c.line, error.getSource());
      EXPECT_EQ(c.message, error.getMessage());
      EXPECT_EQ(c.detail, error.getDetail());
    }
  }
}

TEST(createObject, classTextChoosesTheKind) {
  // clang-format off
  struct kindCase { const char* line; const char* name; const char* className; const char* kind; };
  // The kind follows from the whole class text, not its beginning, so QarnFormX is an atom. Spaces
  // are dropped first and a trailing comment is not cut off: "QarnForm ! main" becomes
  // "QarnForm!main", also an atom, and "h 1" becomes "h1".
  const kindCase cases[] = {
      {"object okForm : QarnForm",          "okForm", "QarnForm",         "form"},
      {"object g:QarnGroup",                "g",      "QarnGroup",        "group"},
      {"object h 1 : QarnFormHandler",      "h1",     "QarnFormHandler",  "handler"},
      {"object b : QarnButton",             "b",      "QarnButton",       "atom"},
      {"object okForm:QarnForm ! main",     "okForm", "QarnForm!main",    "atom"},
      {"object x : QarnFormX",              "x",      "QarnFormX",        "atom"},
  };
  // clang-format on
  for (const kindCase& c : cases) {
    SCOPED_TRACE(c.line);
    // The caller owns what createObject returns; the unique_ptr frees it at the end of each round,
    // even when an expectation fails.
    std::unique_ptr<uilObject> object(createObject(c.line));
    EXPECT_EQ(c.name, object->getName());
    EXPECT_EQ(c.className, object->getClassName());
    // The casts look at the type actually built, independently of getKind; a type outside the four
    // gives "none", which matches no case.
    std::string kind = dynamic_cast<uilForm*>(object.get())      ? "form"
                       : dynamic_cast<uilGroup*>(object.get())   ? "group"
                       : dynamic_cast<uilHandler*>(object.get()) ? "handler"
                       : dynamic_cast<uilAtom*>(object.get())    ? "atom"
                                                                 : "none";
    EXPECT_EQ(c.kind, kind);
  }
}

}  // namespace
