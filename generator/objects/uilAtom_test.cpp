// Handlers and atoms: their argument readers, qualification and copies.
#include "generator/objects/uilAtom.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "generator/errors/uilException.h"
#include "generator/objects/uilHandler.h"
#include "generator/text/sourceLinesForTests.h"

namespace {

// A handler read from its arguments section.
std::unique_ptr<uilHandler> readHandler(const std::string& name, const std::string& arguments) {
  // The closing brace is added here, so callers pass only the argument lines; readArguments stops
  // at that brace.
  auto handler = std::make_unique<uilHandler>(name, "QarnFormHandler");
  std::istringstream in(arguments + "}\n");
  handler->readArguments(in);
  return handler;
}

// ---- Handler arguments ------------------------------------------------------------------

TEST(uilHandler, readArgumentsEveryKey) {
  // The first two lines are passed over for their "{", and "};" ends the section. The commented
  // handler_x = 1 must not replace the 200 read earlier.
  std::istringstream in(
      "{\n  arguments {\n"
      "    handler_x = 200;\n"
      "    handler_y = 3 0;\n"
      "    handler_reference = \"  main.uil \";\n"
      "    handler_include = \"inc.uil\";\n"
      "    handler_id_start = 100;\n"
      "    handler_mnemonic = F;\n"
      "    handler_title = \"Main  Form\";\n"
      "    handler_emulation_style = pulldown;\n"
      "    handler_emulation_order = 4;\n"
      "    handler_emulation_menu_name = file_menu;\n"
      "    XmNwidth = 1 0;\n"
      "    ! handler_x = 1;\n"
      "  };\n"
      "  controls {\n");
  uilHandler handler("h1", "QarnFormHandler");
  handler.readArguments(in);
  EXPECT_EQ("200", handler.getX());
  // Blanks inside an assigned value are dropped, so 3 0 reads as 30. Quoted values keep theirs:
  // the title keeps its double blank and the reference its trailing one, though not its leading
  // ones.
  EXPECT_EQ("30", handler.getY());
  EXPECT_EQ("main.uil ", handler.getReference());
  EXPECT_EQ("inc.uil", handler.getInclude());
  EXPECT_EQ("100", handler.getIdStart());
  EXPECT_EQ("F", handler.getMnemonic());
  EXPECT_EQ("Main  Form", handler.getTitle());
  EXPECT_EQ("pulldown", handler.getEmulationStyle());
  EXPECT_EQ("4", handler.getEmulationOrder());
  EXPECT_EQ("file_menu", handler.getEmulationMenuName());
  // A line without a handler key is kept with all its blanks removed. The commented line must not
  // turn up in this list.
  EXPECT_EQ(lines{"XmNwidth=10;"}, listOf(handler.getArgumentLines()));
  EXPECT_EQ(nullptr, handler.getControls());
  // Unlike an atom, a handler gives no copy: clone returns null, which a caller has to expect.
  EXPECT_EQ(nullptr, handler.clone());
  // a controls section behind the handler is left to the file reader
  handler.readControls(in);
  // The controls line comes back with its leading blanks, which shows that readControls took
  // nothing from the stream.
  EXPECT_EQ(lines{"  controls {"}, restOf(in));
}

TEST(uilHandler, readArgumentsKeyOrderAndReplacement) {
  // "handler_x" is tested before "handler_reference": a reference line
  // that mentions handler_x is read as x, by assignment.
  auto handler = readHandler("h",
                             "handler_reference = \"a.uil\";\nhandler_reference = \"b.uil\";\n"
                             "handler_title = \"handler_x\" ;\n");
  // Each matching line overwrites its field, so the second of two reference lines wins.
  EXPECT_EQ("b.uil", handler->getReference());
  // The quotes stay in the value because the reader belongs to the matched key: handler_x takes
  // the assignment as it stands, while handler_title would have taken the text between the quotes.
  EXPECT_EQ("\"handler_x\"", handler->getX());
  EXPECT_EQ("", handler->getTitle());
}

TEST(uilHandler, readArgumentsErrors) {
  // clang-format off
  struct errorCase { const char* line; const char* message; const char* detail; };
  // Each line lacks one thing its key's reader needs: the semicolon, the equals sign, both quotes,
  // or the closing quote.
  const errorCase cases[] = {
      // assignment only: no look at the next line
      {"handler_x = 200", "Can't find", "SemiColumn ;"},
      {"handler_id_start 100;", "Can't find", "="},
      {"handler_title = Main;", "Missing", "quote"},
      {"handler_reference = \"main.uil;", "Missing", "quote"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The mnemonic in front shows that values read before the error survive. The lone ";" behind
    // is what a reader that went on to the next line would consume, so finding it afterwards
    // proves that none did.
    std::istringstream in(std::string("handler_mnemonic = M;\n") + c.line + "\n;\n}\n");
    uilHandler handler("h", "QarnFormHandler");
    try {
      handler.readArguments(in);
      // Without this a wrongly accepted line would pass unnoticed. It records the failure without
      // leaving the test, so the remaining cases still run.
      ADD_FAILURE() << "accepted";
    } catch (const uilTokenError& e) {
      // The error carries the whole failing line as its source, so a message can quote it.
      EXPECT_EQ(c.line, e.getSource());
      EXPECT_EQ(c.message, e.getMessage());
      EXPECT_EQ(c.detail, e.getDetail());
    }
    EXPECT_EQ("M", handler.getMnemonic());
    // the failing line is consumed, the one behind it is not
    EXPECT_EQ((lines{";", "}"}), restOf(in));
  }
}

// ---- Atom arguments -------------------------------------------------------------------

TEST(uilAtom, readArgumentsEveryKey) {
  // atom_y has no ";" on its own line, so its value comes from the next one, where "  2 0 ;" gives
  // 20. The commented atom_x = 99 must leave the 10 alone.
  std::istringstream in(
      "{\narguments {\n"
      "atom_x = 10;\n"
      "atom_y =\n  2 0 ;\n"
      "atom_emulation_order = 3;\n"
      "atom_id = open_btn;\n"
      "atom_mnemonic = O;\n"
      "atom_help = help_open_btn;\n"
      "XmNlabelString = \"Open\";\n"
      "arbitrary text\n"
      "! atom_x = 99;\n"
      "\n"
      "};\nafter\n");
  uilAtom atom("a1", "XmPushButton");
  atom.readArguments(in);
  EXPECT_EQ("10", atom.getX());
  EXPECT_EQ("20", atom.getY());
  EXPECT_EQ("3", atom.getEmulationOrder());
  EXPECT_EQ("open_btn", atom.getId());
  EXPECT_EQ("O", atom.getMnemonic());
  EXPECT_EQ("help_open_btn", atom.getHelp());
  // Lines without an atom key are kept in source order, blanks removed, even when they are no
  // assignment at all: "arbitrary text" becomes "arbitrarytext".
  EXPECT_EQ((lines{"XmNlabelString=\"Open\";", "arbitrarytext"}), listOf(atom.getArgumentLines()));
  EXPECT_EQ(nullptr, atom.getControls());
  // An atom has no controls section, so this call must leave the line behind the arguments unread.
  atom.readControls(in);
  EXPECT_EQ(lines{"after"}, restOf(in));
}

TEST(uilAtom, readArgumentsKeyOrder) {
  // clang-format off
  struct keyCase { const char* line; const char* x; const char* emulationOrder; const char* id; };
  // Keys are found anywhere in a line, not as whole words: atom_xpos holds atom_x, and
  // atom_identifier holds atom_id.
  const keyCase cases[] = {
      {"atom_xpos = 5;", "5", "", ""},
      // "atom_emulation_order" comes before "atom_id"
      {"atom_id_atom_emulation_order = 6;", "", "6", ""},
      {"atom_identifier = 7;", "", "", "7"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    std::istringstream in(std::string(c.line) + "\n}\n");
    uilAtom atom("a", "XmLabel");
    atom.readArguments(in);
    EXPECT_EQ(c.x, atom.getX());
    EXPECT_EQ(c.emulationOrder, atom.getEmulationOrder());
    EXPECT_EQ(c.id, atom.getId());
  }
}

TEST(uilAtom, readArgumentsErrorKeepsEarlierValues) {
  // atom_x lacks its ";", so the reader goes on to "  oops", which has none either. The error
  // therefore names the continuation line, not the one with the key.
  std::istringstream in("atom_id = 5;\natom_x = 10\n  oops\n}\n");
  uilAtom atom("a", "XmLabel");
  try {
    atom.readArguments(in);
    ADD_FAILURE() << "accepted";
  } catch (const uilTokenError& e) {
    EXPECT_EQ("  oops", e.getSource());
    EXPECT_EQ("Missing", e.getMessage());
    EXPECT_EQ(";", e.getDetail());
  }
  EXPECT_EQ("5", atom.getId());
  // The field is assigned only after its reader returns, so a failed read leaves it empty instead
  // of half set.
  EXPECT_EQ("", atom.getX());
}

// ---- Atom qualification ------------------------------------------------------------------

struct qualifyCase {
  // The rows fill these members by position, so a new member needs a value at the same place in
  // every row. This one labels the case in failure output.
  const char* what;
  // Whole lines, each with its newline but without the closing brace, which readHandler adds.
  const char* handlerArguments;
  const char* name;
  const char* id;
  const char* x;
  const char* y;
  const char* emulationOrder;
  const char* help;
  // expected after qualification
  const char* qualifiedName;
  // A number is shifted and a name prefixed: with base 100, 5 becomes 105, while open_btn becomes
  // h1_open_btn.
  const char* qualifiedId;
  const char* qualifiedX;
  const char* qualifiedY;
  // The longest order has 20 digits, more than the 18 that machine numbers take, so it is summed
  // digit by digit: 99999999999999999999 plus 2147483647 gives 100000000002147483646.
  const char* qualifiedEmulationOrder;
  // The help is searched for the identifier as it was before the shift: with base 10, identifier 5
  // becomes 15, yet topic5 becomes topich1_5. A help of digits alone is left as it is.
  const char* qualifiedHelp;
};

// clang-format off
const qualifyCase kQualifyCases[] = {
    {"numbers shift by the base, a numeric help stays",
     "handler_id_start = 100;\n", "a1", "5", "", "", "3", "5",
     "h1_a1", "105", "", "", "103", "5"},
    {"names get the prefix, help at the identifier",
     "", "a1", "open_btn", "", "", "", "help_open_btn",
     "h1_a1", "h1_open_btn", "", "", "", "help_h1_open_btn"},
    {"no base keeps the number",
     "", "a", "7", "", "", "", "",
     "h1_a", "7", "", "", "", ""},
    {"position offset by the handler's, empty y stays empty",
     "handler_x = 200;\nhandler_y = 50;\n", "a", "", "10", "", "", "",
     "h1_a", "", "10+200", "", "", ""},
    {"an offset of a handler without a position",
     "", "a", "", "10", "20", "", "",
     "h1_a", "", "10+", "20+", "", ""},
    {"leading zeros go",
     "handler_id_start = 100;\n", "a", "", "", "", "0012", "",
     "h1_a", "", "", "", "112", ""},
    {"a named emulation order gets the prefix",
     "handler_id_start = 100;\n", "a", "", "", "", "order_a", "",
     "h1_a", "", "", "", "h1_order_a", ""},
    {"an empty identifier puts the prefix in front of the help",
     "", "a", "", "", "", "", "topic",
     "h1_a", "", "", "", "", "h1_topic"},
    {"only the first occurrence in the help",
     "", "a", "id", "", "", "", "id_or_id",
     "h1_a", "h1_id", "", "", "", "h1_id_or_id"},
    {"help without the identifier stays",
     "", "a", "btn", "", "", "", "other",
     "h1_a", "h1_btn", "", "", "", "other"},
    {"a numeric identifier in a named help gets the prefix",
     "handler_id_start = 10;\n", "a", "5", "", "", "", "topic5",
     "h1_a", "15", "", "", "", "topich1_5"},
    {"a negative base",
     "handler_id_start = -10;\n", "a", "3", "", "", "12", "",
     "h1_a", "-7", "", "", "2", ""},
    {"the base is read up to its first non-digit",
     "handler_id_start = 2x5;\n", "a", "1", "", "", "", "",
     "h1_a", "3", "", "", "", ""},
    {"a base without a leading digit counts as 0",
     "handler_id_start = x5;\n", "a", "1", "", "", "", "",
     "h1_a", "1", "", "", "", ""},
    {"sums beyond 32 bits stay exact",
     "handler_id_start = 2147483647;\n", "a", "1", "", "", "99999999999999999999", "",
     "h1_a", "2147483648", "", "", "100000000002147483646", ""},
};
// clang-format on

TEST(uilAtom, qualifyForHandler) {
  for (const auto& c : kQualifyCases) {
    SCOPED_TRACE(c.what);
    // The handler is always named h1, which is where the h1_ in the expected columns comes from.
    auto handler = readHandler("h1", c.handlerArguments);
    uilAtom atom(c.name, "XmPushButton");
    // The setters bypass the line reader, so each value, empty ones included, reaches
    // qualification exactly as the table gives it.
    atom.setId(c.id);
    atom.setX(c.x);
    atom.setY(c.y);
    atom.setEmulationOrder(c.emulationOrder);
    atom.setHelp(c.help);
    // The mnemonic and the argument line are the same in every case, because qualification must
    // leave both untouched.
    atom.setMnemonic("M");
    atom.getArgumentLines()->push_back("XmNa=1;");
    atom.qualifyForHandler(*handler);
    EXPECT_EQ(c.qualifiedName, atom.getName());
    EXPECT_EQ(c.qualifiedId, atom.getId());
    EXPECT_EQ(c.qualifiedX, atom.getX());
    EXPECT_EQ(c.qualifiedY, atom.getY());
    EXPECT_EQ(c.qualifiedEmulationOrder, atom.getEmulationOrder());
    EXPECT_EQ(c.qualifiedHelp, atom.getHelp());
    EXPECT_EQ("M", atom.getMnemonic());
    EXPECT_EQ(lines{"XmNa=1;"}, listOf(atom.getArgumentLines()));
  }
}

TEST(uilHandler, qualifyForHandlerChangesNothing) {
  auto handler = readHandler("h1", "handler_x = 1;\n");
  auto other = readHandler("h2", "");
  // An atom would take the prefix h2_ here; a handler must keep its own name and position.
  handler->qualifyForHandler(*other);
  EXPECT_EQ("h1", handler->getName());
  EXPECT_EQ("1", handler->getX());
}

// ---- Atom copies ---------------------------------------------------------------------------

TEST(uilAtom, cloneIsIndependent) {
  uilAtom atom("a1", "XmPushButton");
  atom.setId("5");
  atom.setX("1");
  atom.setY("2");
  atom.setMnemonic("M");
  atom.setHelp("h");
  atom.setEmulationOrder("3");
  atom.getArgumentLines()->push_back("XmNa=1;");

  // clone hands over a raw pointer that the caller owns, so it goes straight into a unique_ptr.
  std::unique_ptr<uilObject> copy(atom.clone());
  // The cast checks that the copy is a real uilAtom and opens its getters. The assertion behind it
  // has to stop the test, since the next lines dereference the pointer.
  auto* atomCopy = dynamic_cast<uilAtom*>(copy.get());
  ASSERT_NE(nullptr, atomCopy);
  EXPECT_EQ("a1", atomCopy->getName());
  EXPECT_EQ("XmPushButton", atomCopy->getClassName());
  EXPECT_EQ("5", atomCopy->getId());
  EXPECT_EQ("1", atomCopy->getX());
  EXPECT_EQ("2", atomCopy->getY());
  EXPECT_EQ("M", atomCopy->getMnemonic());
  EXPECT_EQ("h", atomCopy->getHelp());
  EXPECT_EQ("3", atomCopy->getEmulationOrder());
  EXPECT_EQ(lines{"XmNa=1;"}, listOf(atomCopy->getArgumentLines()));

  // The temporary handler lives until the end of this statement, long enough for the call. The
  // copy's identifier becomes 105 and its name h1_a1.
  atomCopy->qualifyForHandler(*readHandler("h1", "handler_id_start = 100;\n"));
  atomCopy->getArgumentLines()->push_back("XmNb=2;");
  // The original must show none of this: a shared field would read 105 instead of 5, and a shared
  // list would also hold XmNb=2;.
  EXPECT_EQ("a1", atom.getName());
  EXPECT_EQ("5", atom.getId());
  EXPECT_EQ("1", atom.getX());
  EXPECT_EQ(lines{"XmNa=1;"}, listOf(atom.getArgumentLines()));
}

}  // namespace
