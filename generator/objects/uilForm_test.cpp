// Forms and groups: their two section readers, qualification and copies.
#include "generator/objects/uilForm.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "generator/errors/uilException.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilGroup.h"
#include "generator/objects/uilHandler.h"
#include "generator/text/sourceLinesForTests.h"

namespace {

// A handler with the given name and nothing else.
std::unique_ptr<uilHandler> handlerNamed(const std::string& name) {
  return std::make_unique<uilHandler>(name, "QarnFormHandler");
}

// ---- Form arguments ------------------------------------------------------------------

struct formCase {
  const char* what;
  // A std::string rather than a literal, because one case is built at run time around a run of 120
  // characters.
  std::string source;
  // For this and the next two, "" means that no line set the field.
  const char* x;
  const char* y;
  const char* emulationStyle;
  // The pass-through lines as they are stored, with the blanks around "=" gone but those inside
  // quotes kept.
  lines argumentLines;
  // What the reader leaves in the stream, which shows exactly where it took the section to end.
  lines rest;
};

// clang-format off
const formCase kFormCases[] = {
    {"the three keys and a pass-through line",
     "  {\n  arguments {\n    form_x = 10;\n    form_y = 1 0 ;\n    form_emulation_style = menu;\n"
     "    form_title = \"A B\";\n  };\n  controls {\n",
     "10", "10", "menu", {"form_title=\"A B\";"}, {"  controls {"}},
    {"value on the next line: both lines consumed",
     "form_x =\n   25 ;\nform_y = 3;\n}\n",
     "25", "3", "", {}, {}},
    {"keys are substring tests in order: form_xpos sets x",
     "form_xpos = 5;\n}\n",
     "5", "", "", {}, {}},
    {"a later line replaces the value",
     "form_x = 1;\nform_x = 2;\n}\n",
     "2", "", "", {}, {}},
    {"lines without form_ are ignored",
     "XmNwidth = 100;\nplain text\n}\nafter\n",
     "", "", "", {}, {"after"}},
    {"comments never end the section, even holding }",
     "! } note\n   ! note\nform_x = 3; ! note\n\t\n}\n",
     "3", "", "", {}, {}},
    {"an attribute line holding } ends the section",
     "form_title = \"}\";\nform_x = 4;\n}\n",
     "", "", "", {}, {"form_x = 4;", "}"}},
    {"arguments { }; on one line is skipped",
     "arguments { };\nform_x = 6;\n}\nafter\n",
     "6", "", "", {}, {"after"}},
    {"the end of the input ends the section",
     "form_x = 7;\n",
     "7", "", "", {}, {}},
    {"a line of 120 characters ends the section",
     "form_x = 8;\n" + std::string(120, 'x') + "\nform_y = 9;\n}\n",
     "8", "", "", {}, {}},
};
// clang-format on

TEST(uilForm, readArguments) {
  for (const auto& c : kFormCases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.source);
    // A fresh form for each case, so that a "" expectation cannot be upset by a value from the
    // case before.
    uilForm form("okForm", "QarnForm");
    // In the first case "form_y = 1 0 ;" gives "10", since blanks inside an unquoted value are
    // dropped, while the quoted "A B" keeps its blank.
    form.readArguments(in);
    EXPECT_EQ(c.x, form.getX());
    EXPECT_EQ(c.y, form.getY());
    EXPECT_EQ(c.emulationStyle, form.getEmulationStyle());
    EXPECT_EQ(c.argumentLines, listOf(form.getArgumentLines()));
    // The closing line is consumed, but "  controls {" must stay unread with its indentation,
    // because readControls starts from there. After the line of 120 characters the expected rest
    // is empty, although "form_y = 9;" and "}" still follow it in the source.
    EXPECT_EQ(c.rest, restOf(in));
  }
}

TEST(uilForm, readArgumentsStopsAtTheFailingLineKeepingEarlierValues) {
  // clang-format off
  struct errorCase { const char* what; const char* source; const char* source_; const char* message; const char* detail; };
  // The first line lacks "=" altogether. The second has it but no value, so the reader moves on to
  // "  2" and misses the ";" there.
  const errorCase cases[] = {
      {"no =", "form_x = 1;\nform_y 2;\n}\n", "form_y 2;", "Can't find", "="},
      {"next line without ;", "form_x = 1;\nform_y =\n  2\n}\n", "  2", "Missing", ";"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::istringstream in(c.source);
    uilForm form("f", "QarnForm");
    try {
      form.readArguments(in);
      // Without this a reader that throws nothing would pass, because the checks on the error
      // stand in the catch block.
      ADD_FAILURE() << "accepted";
    } catch (const uilTokenError& e) {
      // The error carries the line on which reading failed, indentation included: for the second
      // case that is "  2", not the "form_y =" line before it.
      EXPECT_EQ(c.source_, e.getSource());
      EXPECT_EQ(c.message, e.getMessage());
      EXPECT_EQ(c.detail, e.getDetail());
    }
    // Reading stores values as it goes and does not roll back, so a caller that catches the error
    // holds a partly filled form.
    EXPECT_EQ("1", form.getX());
  }
}

// ---- Group arguments -------------------------------------------------------------------

TEST(uilGroup, readArgumentsKeysInOrder) {
  std::istringstream in(
      "{\narguments\n{\n"
      "group_mnemonic = M;\n"
      "group_emulation_style = pulldown;\n"
      "group_emulation_order =\n 3 ;\n"
      "group_emulation_menu_name = file_menu;\n"
      "group_label = \"File  Menu\" ;\n"
      "form_x = 1;\n"
      "XmNwidth = 100;\n"
      "! }\n"
      "};\n"
      "controls {\n");
  uilGroup group("g", "QarnGroup");
  group.readArguments(in);
  EXPECT_EQ("M", group.getMnemonic());
  EXPECT_EQ("pulldown", group.getEmulationStyle());
  // The key's own line ends after "=", so the value comes from " 3 ;" on the next line, stripped
  // to "3".
  EXPECT_EQ("3", group.getEmulationOrder());
  EXPECT_EQ("file_menu", group.getEmulationMenuName());
  // "form_x" and "XmNwidth" lack the text "group_" and are dropped without an error. The label
  // holds it but matches no key, so it is kept, with both blanks inside the quotes.
  EXPECT_EQ(lines{"group_label=\"File  Menu\";"}, listOf(group.getArgumentLines()));
  // The "}" in the comment line "! }" did not end the section; the "};" after it did, and was
  // consumed.
  EXPECT_EQ(lines{"controls {"}, restOf(in));
}

TEST(uilGroup, readArgumentsKeyOrderDecidesOverlaps) {
  // "group_mnemonic" is tested first, so a line holding it and another key
  // sets the mnemonic.
  std::istringstream in("group_emulation_order_group_mnemonic = 5;\n}\n");
  uilGroup group("g", "QarnGroup");
  group.readArguments(in);
  // The line holds "group_" twice and the mnemonic key stands at the second place, so a search
  // that gave up after the first would miss it.
  EXPECT_EQ("5", group.getMnemonic());
  // One line sets one field: once a key has matched, the later keys are not tried.
  EXPECT_EQ("", group.getEmulationOrder());
}

// ---- Controls, the same for forms and groups -------------------------------------------------

struct controlsCase {
  const char* what;
  std::string source;
  // The bare names, without "user_defined", the blanks or the ";".
  lines controls;
  // The first case closes twice: the reader takes the first "};" and leaves the second here.
  lines rest;
};

// clang-format off
const controlsCase kControlsCases[] = {
    {"entries up to the closing }",
     "  controls {\n    user_defined  menu1 ;\n    user_defined menu2;\n  };\n};\nafter\n",
     {"menu1", "menu2"}, {"};", "after"}},
    {"controls and brace on lines of their own",
     "controls\n{\n\n! user_defined hidden; }\nuser_defined a;\n}\n",
     {"a"}, {}},
    {"no controls section: the closing line of the declaration ends it",
     "};\nobject next : QarnForm\n",
     {}, {"object next : QarnForm"}},
    {"a line of 120 characters ends the section",
     "controls {\nuser_defined a;\n" + std::string(120, 'u') + "\nuser_defined b;\n}\n",
     {"a"}, {}},
};
// clang-format on

TEST(uilForm, readControls) {
  for (const auto& c : kControlsCases) {
    SCOPED_TRACE(c.what);
    std::istringstream formIn(c.source);
    uilForm form("f", "QarnForm");
    form.readControls(formIn);
    EXPECT_EQ(c.controls, listOf(form.getControls()));
    // Without a controls section the reader consumes the declaration's own "};" and stops, so the
    // next object's opening line is still there to be read.
    EXPECT_EQ(c.rest, restOf(formIn));

    // The form's reader has used up its stream, so the group needs a new one over the same source.
    std::istringstream groupIn(c.source);
    uilGroup group("g", "QarnGroup");
    group.readControls(groupIn);
    EXPECT_EQ(c.controls, listOf(group.getControls()));
    EXPECT_EQ(c.rest, restOf(groupIn));
  }
}

TEST(uilForm, readControlsEntryErrors) {
  // clang-format off
  struct errorCase { const char* line; const char* message; const char* detail; };
  // The first entry has its ";" but no keyword, the second the keyword but no ";". The detail text
  // must match the reader's spelling exactly.
  const errorCase cases[] = {
      {"menu1;", "Can't find", "user_defined"},
      {"user_defined menu1", "Can't find", "SemiColumn ;"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // A good entry comes before the bad one, to show below what is left in the list after the
    // error.
    std::istringstream in(std::string("controls {\nuser_defined first;\n") + c.line + "\n}\n");
    uilGroup group("g", "QarnGroup");
    try {
      group.readControls(in);
      ADD_FAILURE() << "accepted";
    } catch (const uilTokenError& e) {
      EXPECT_EQ(c.line, e.getSource());
      EXPECT_EQ(c.message, e.getMessage());
      EXPECT_EQ(c.detail, e.getDetail());
    }
    // The entry read before the error stays, and nothing of the failing line is added.
    EXPECT_EQ(lines{"first"}, listOf(group.getControls()));
  }
}

// ---- Qualification -----------------------------------------------------------------------

TEST(uilGroup, qualifyForHandlerPrefixesNames) {
  auto handler = handlerNamed("h1");
  uilGroup group("g", "QarnGroup");
  group.getControls()->push_back("a");
  group.getControls()->push_back("b");
  group.setMnemonic("M");
  group.setEmulationStyle("s");
  group.setEmulationMenuName("menu");
  group.getArgumentLines()->push_back("group_x=1;");
  // Names are prefixed in place without a check for an existing prefix, so a second call would
  // turn "h1_a" into "h1_h1_a"; qualify each group once per handler.
  group.qualifyForHandler(*handler);
  EXPECT_EQ("h1_g", group.getName());
  EXPECT_EQ((lines{"h1_a", "h1_b"}), listOf(group.getControls()));
  // an empty order becomes the prefix alone
  EXPECT_EQ("h1_", group.getEmulationOrder());
  // The mnemonic, style, menu name and argument lines do not take the prefix.
  EXPECT_EQ("M", group.getMnemonic());
  EXPECT_EQ("s", group.getEmulationStyle());
  EXPECT_EQ("menu", group.getEmulationMenuName());
  EXPECT_EQ(lines{"group_x=1;"}, listOf(group.getArgumentLines()));

  uilGroup ordered("g2", "QarnGroup");
  ordered.setEmulationOrder("file_order");
  ordered.qualifyForHandler(*handler);
  // An order that is already set keeps its text behind the prefix.
  EXPECT_EQ("h1_file_order", ordered.getEmulationOrder());
}

TEST(uilForm, qualifyForHandlerChangesNothing) {
  auto handler = handlerNamed("h1");
  uilForm form("f", "QarnForm");
  form.setX("10");
  form.getControls()->push_back("a");
  form.qualifyForHandler(*handler);
  EXPECT_EQ("f", form.getName());
  EXPECT_EQ("10", form.getX());
  // The same call on a group would have made this "h1_a".
  EXPECT_EQ(lines{"a"}, listOf(form.getControls()));
}

// ---- Copies -------------------------------------------------------------------------------

TEST(uilForm, cloneCopiesEverythingIntoListsOfItsOwn) {
  uilForm form("f", "QarnForm");
  form.setX("1");
  form.setY("2");
  form.setEmulationStyle("s");
  form.getControls()->push_back("c1");
  form.getArgumentLines()->push_back("form_a=1;");

  // clone hands over a raw pointer that the caller must delete; holding it here also frees it when
  // the assertion below leaves the test early.
  std::unique_ptr<uilObject> copy(form.clone());
  auto* formCopy = dynamic_cast<uilForm*>(copy.get());
  // An ASSERT, since the lines below dereference the pointer and an EXPECT would carry on with
  // null.
  ASSERT_NE(nullptr, formCopy);
  EXPECT_EQ("f", formCopy->getName());
  EXPECT_EQ("QarnForm", formCopy->getClassName());
  EXPECT_EQ("1", formCopy->getX());
  EXPECT_EQ("2", formCopy->getY());
  EXPECT_EQ("s", formCopy->getEmulationStyle());
  EXPECT_EQ(lines{"c1"}, listOf(formCopy->getControls()));
  EXPECT_EQ(lines{"form_a=1;"}, listOf(formCopy->getArgumentLines()));

  // Changing the copy after the comparison shows that the two share no storage: with a shared
  // list, "c2" would turn up in the original.
  formCopy->getControls()->push_back("c2");
  formCopy->getArgumentLines()->push_back("form_b=2;");
  formCopy->setName("other");
  EXPECT_EQ(lines{"c1"}, listOf(form.getControls()));
  EXPECT_EQ(lines{"form_a=1;"}, listOf(form.getArgumentLines()));
  EXPECT_EQ("f", form.getName());
}

TEST(uilGroup, cloneCopiesEverythingIntoListsOfItsOwn) {
  uilGroup group("g", "QarnGroup");
  group.setMnemonic("M");
  group.setEmulationStyle("s");
  group.setEmulationOrder("o");
  group.setEmulationMenuName("m");
  group.getControls()->push_back("c1");
  group.getArgumentLines()->push_back("group_a=1;");

  std::unique_ptr<uilObject> copy(group.clone());
  auto* groupCopy = dynamic_cast<uilGroup*>(copy.get());
  ASSERT_NE(nullptr, groupCopy);
  EXPECT_EQ("g", groupCopy->getName());
  EXPECT_EQ("QarnGroup", groupCopy->getClassName());
  EXPECT_EQ("M", groupCopy->getMnemonic());
  EXPECT_EQ("s", groupCopy->getEmulationStyle());
  EXPECT_EQ("o", groupCopy->getEmulationOrder());
  EXPECT_EQ("m", groupCopy->getEmulationMenuName());
  EXPECT_EQ(lines{"c1"}, listOf(groupCopy->getControls()));
  EXPECT_EQ(lines{"group_a=1;"}, listOf(groupCopy->getArgumentLines()));

  // qualifying the copy, as for each handler, leaves the original alone
  groupCopy->qualifyForHandler(*handlerNamed("h1"));
  groupCopy->getArgumentLines()->push_back("group_b=2;");
  // Qualifying changed the copy's control to "h1_c1"; a shared list would show that here.
  EXPECT_EQ(lines{"c1"}, listOf(group.getControls()));
  EXPECT_EQ(lines{"group_a=1;"}, listOf(group.getArgumentLines()));
  EXPECT_EQ("g", group.getName());
  // The copy's order is now "h1_o", so the fields must be separate as well as the lists.
  EXPECT_EQ("o", group.getEmulationOrder());
}

TEST(uilObject, listOwnsItsObjects) {
  // Run under the sanitizers this shows that deleting through the base
  // releases every object with its lists.
  uilObjectList objects;
  objects.push_back(new uilForm("f", "QarnForm"));
  objects.push_back(new uilGroup("g", "QarnGroup"));
  // Gives the form a list entry of its own, so that deleting it has more to release than the
  // object.
  objects.front()->getControls()->push_back("c");
  deleteObjects(objects);
  // The list must also be emptied, or it would be left holding pointers to deleted objects.
  EXPECT_TRUE(objects.empty());
}

}  // namespace

namespace {

// A line without the table's common text is spared the key tests, and a key
// is looked for only where the text stands: so every key must begin with
// it, and the tested order must name every field once.
TEST(objectTable, everyKeyHoldsTheCommonTextAndIsTestedOnce) {
  for (const objectTable* table :
       {&uilForm::kTable, &uilGroup::kTable, &uilHandler::kTable, &uilAtom::kTable}) {
    SCOPED_TRACE(std::string(table->everyKeyHolds));
    // One counter for each field, raised whenever the tested order names that field.
    std::vector<int> tested(table->fields.size(), 0);
    for (unsigned char i : table->tested) {
      // Must stop the test here, because the next line would write past the end of the counters.
      ASSERT_LT(i, table->fields.size());
      ++tested[i];
    }
    // Comparing with all ones catches both mistakes: for the form, leaving out kY would give 1, 0,
    // 1, and naming kX twice would give a 2.
    EXPECT_EQ(std::vector<int>(table->fields.size(), 1), tested);
    for (const keyedField& field : table->fields) {
      // Merely containing the text is not enough: the lookup starts where the text stands, so a
      // key with anything in front of it would not be found.
      EXPECT_TRUE(field.key.starts_with(table->everyKeyHolds)) << field.key;
    }
  }
}

}  // namespace
