// Reference resolution on small files read from text: pruning, qualifying
// copies and values, and the one-pass prefixing of value references checked
// against the name-by-name form it replaces.
#include "generator/resolve/referenceResolver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "generator/errors/uilException.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilForm.h"
#include "generator/objects/uilGroup.h"
#include "generator/objects/uilHandler.h"
#include "generator/text/lineScanner.h"

namespace {

// Names come out in list order with duplicates kept, so the assertions below can check both the
// order of the survivors and that two objects of one name both stay.
std::vector<std::string> names(const uilObjectList& objects) {
  std::vector<std::string> result;
  for (const uilObject* object : objects) {
    result.push_back(object->getName());
  }
  return result;
}

void readText(uilFile& file, const std::string& text) {
  std::istringstream in(text);
  file.readSource(in);
}

// With "QarnGroup" as the class the same shape serves for groups. A control line names its target
// whatever that is, so "x1" in the pruning test below can stand for a handler.
std::string form(const std::string& name, const std::vector<std::string>& controls,
                 const std::string& className = "QarnForm") {
  std::string text = "object " + name + " : " + className + "\n{\narguments\n{\n}\ncontrols\n{\n";
  for (const std::string& control : controls) {
    text += "user_defined " + control + ";\n";
  }
  return text + "}\n};\n";
}

// The arguments must be whole lines, each with its own line end, as in "atom_id = k_a3;\n": the
// closing brace is put directly behind them.
std::string atom(const std::string& name, const std::string& arguments) {
  return "object " + name + " : QarnLabel\n{\narguments\n{\n" + arguments + "}\n};\n";
}

std::string handler(const std::string& name, const std::string& arguments) {
  return "object " + name + " : QarnFormHandler\n{\narguments\n{\n" + arguments + "}\n};\n";
}

// The first handler of a file read from the text; the file owns it.
const uilHandler& firstHandler(uilFile& file, const std::string& text) {
  readText(file, text);
  // The front of the list is taken and the cast dereferenced without a check, so the text must
  // hold at least one handler. The reference is good only while the file lives, which is why the
  // tests keep the file in a variable of its own.
  return *dynamic_cast<const uilHandler*>(file.getHandlers().front());
}

TEST(findValueReference, startsAndOperators) {
  // clang-format off
  struct referenceCase { const char* name; const char* text; long position; };
  // Positions count from zero: in "ak_w+k_w" the name also stands at 1, but only the one behind
  // "+", at 5, counts. A division sign or a bracket in front does not open a reference, hence the
  // two -1 results.
  const referenceCase cases[] = {
      {"k_w", "10+k_w",     3},
      {"k_w", "k_w*2",      0},
      {"k_w", "(k_w)",     -1},
      {"k_w", "2/k_w",     -1},
      {"k_w", "x-k_w",      2},
      // the first occurrence behind no operator is passed over
      {"k_w", "ak_w+k_w",   5},
      // what follows is not looked at
      {"k_w", "1+k_wide",   2},
      {"",    "anything",   0},
      {"",    "",           0},
      {"k",   "",          -1},
  };
  // clang-format on
  for (const referenceCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " in " + c.text);
    EXPECT_EQ(c.position, findValueReference(c.name, c.text));
  }
}

// The title f1 names g1, a1 and x1, and g1 brings in a2 and g2. The atom a9 is named only by g2,
// one level too deep, so it goes although g2 stays. a3 goes because the group naming it, g9, is
// itself not reached.
TEST(pruneHandlerFile, keepsWhatTheTitleReaches) {
  uilFile top;
  // The handler sits in a file of its own, apart from the one being pruned, so the reference to it
  // cannot be hit by the deletions.
  const uilHandler& h1 = firstHandler(top, handler("h1", "handler_title = \"f1\";\n"));
  uilFile file;
  readText(file, "value k_a3 : 3;\nvalue k_a9 : 9;\nvalue k_12 : 12;\n" +
                     form("f1", {"g1", "a1", "x1"}) + form("g1", {"a2", "g2"}, "QarnGroup") +
                     form("g2", {"a9"}, "QarnGroup") + atom("a1", "") + atom("a2", "") +
                     atom("a3", "atom_id = k_a3;\n") + atom("a9", "atom_id = k_a9;\n") +
                     atom("a12", "atom_id = 12;\n") + form("g9", {"a3"}, "QarnGroup") +
                     handler("x1", "") + handler("x2", "") + handler("x1", ""));
  pruneHandlerFile(h1, file);
  // The survivors keep their order in the file: g2 stands before a1, although a1 is reached
  // directly from the title.
  EXPECT_EQ((std::vector<std::string>{"f1", "g1", "g2", "a1", "a2"}), names(file.getObjects()));
  // Deleted atoms take their symbolic identifiers' values; a numeric one
  // takes nothing.
  EXPECT_EQ((runTextMap{{"k_12", "12"}}), file.getValues());
  // Handlers are matched by name alone, so both called x1 stay and only x2 is deleted.
  EXPECT_EQ((std::vector<std::string>{"x1", "x1"}), names(file.getHandlers()));
  // Handler references are never pruned.
  EXPECT_EQ(3u, file.getHandlerReferenceCount());
}

TEST(pruneHandlerFile, aTitleWithoutControlsIsNotFound) {
  // clang-format off
  struct titleCase { const char* what; const char* title; };
  // The atom case differs from the other two: an object of that name exists, but it has no list of
  // controls to follow, and the same error is expected.
  const titleCase cases[] = {
      {"no object of that name", "nosuch"},
      {"an atom",                "a1"},
      {"the empty title",        ""},
  };
  // clang-format on
  for (const titleCase& c : cases) {
    SCOPED_TRACE(c.what);
    uilFile top;
    const uilHandler& h =
        firstHandler(top, handler("h1", std::string("handler_title = \"") + c.title + "\";\n"));
    uilFile file;
    readText(file, form("f1", {"a1"}) + atom("a1", ""));
    try {
      pruneHandlerFile(h, file);
      ADD_FAILURE() << "accepted";
    } catch (const uilObjectError& error) {
      EXPECT_EQ(c.title, error.getSource());
      EXPECT_EQ("Can't find object", error.getMessage());
      EXPECT_EQ(c.title, error.getDetail());
    }
    // The title has to be looked up before anything is deleted: after the throw both objects are
    // still in the file.
    EXPECT_EQ(2u, file.getObjects().size());
  }
}

// ---- The indexed pruning against the object-by-object rule ----------------------

// pruneObjects as the rule reads: a keep list filled object by object, each
// object first tested against the title and only otherwise against the
// controls, every search a walk from the front.
void pruneByKeepList(const std::string& title, const runTextList& controls, uilObjectList& objects,
                     runTextMap& values) {
  auto holds = [](const auto& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
  };
  // The keep list must be complete before the first deletion, since a group late in the list can
  // name an object that stands in front of it.
  std::vector<std::string> keep;
  for (uilObject* object : objects) {
    const std::string name = object->getName();
    // Testing the title first matters when the controls name the title too: a group of that name
    // is then kept without its controls being added. With the two tests swapped, its controls
    // would survive as well.
    if (name == title) {
      keep.push_back(name);
    } else if (holds(controls, name)) {
      keep.push_back(name);
      if (object->getClassName() == "QarnGroup") {
        // The added names are not followed any further. A group kept only because another group
        // names it does not pass on its own controls, which limits the reach to one level.
        keep.insert(keep.end(), object->getControls()->begin(), object->getControls()->end());
      }
    }
  }
  for (auto position = objects.begin(); position != objects.end();) {
    uilObject* object = *position;
    if (holds(keep, object->getName())) {
      ++position;
      continue;
    }
    const std::string className = object->getClassName();
    // Whatever is neither a form nor a group is taken to be an atom; the cast below is
    // dereferenced without a check and relies on that.
    if (className != "QarnForm" && className != "QarnGroup") {
      const std::string id = dynamic_cast<const uilAtom*>(object)->getId();
      // An id that is not all digits, an empty one included, removes the value of that name. Ids
      // such as "12" and "007" remove nothing, even when a value bears such a name.
      if (id.empty() || !isAllDigits(id)) {
        values.erase(id);
      }
    }
    // The name, class and id were copied out beforehand, so nothing reads the object after this.
    // The position moves on through the result of erase, which already points at the next object.
    delete object;
    position = objects.erase(position);
  }
}

// Small files over few names, so that objects often share the title's name
// (forms and groups, on either side of the object whose controls are
// followed), the controls name the title, and groups name one another.
class crowdedFile {
 public:
  static constexpr const char* kTitle = "t";

  // The content depends on the seed alone, so two instances with the same seed fill two lists with
  // equal but separate objects. The objects belong to the lists, so the returned reference
  // outlives a temporary instance.
  explicit crowdedFile(unsigned seed) : random_(seed) {}

  // Fills the lists and returns the form or group named like the title whose
  // controls the pruning follows.
  uilObject& fill(uilObjectList& objects, runTextMap& values) {
    // The title is listed twice, giving it two chances in seven, so that several objects share it
    // in many of the files.
    static const char* const kNames[] = {kTitle, kTitle, "g1", "g2", "a1", "a2", "f1"};
    // "QarnGroupX" begins like the class of a group but belongs to an atom here. Code that
    // compared only the beginning of the class name would be caught by it.
    static const char* const kAtomClasses[] = {"QarnLabel", "QarnButton", "QarnGroupX"};
    // The same strings serve as value names below, so a numeric id that wrongly took a value with
    // it would show up in the comparison.
    static const char* const kIds[] = {"", "k1", "k2", "12", "007"};
    for (const char* id : kIds) {
      if (pick(2) == 0) {
        values.emplace(id, "v");
      }
    }
    const int count = 1 + pick(9);
    // The index lies between 0 and count - 1, so the loop is sure to reach it and titleObject is
    // not null when it is dereferenced at the end.
    const int titleAt = pick(count);
    uilObject* titleObject = nullptr;
    for (int i = 0; i < count; ++i) {
      const std::string name = i == titleAt ? kTitle : kNames[pick(std::size(kNames))];
      uilObject* object;
      // At the title's place only the first two cases can be drawn, a form or a group, because the
      // caller needs its controls. Elsewhere an atom is possible too, and it may also bear the
      // title's name.
      switch (i == titleAt ? pick(2) : pick(3)) {
        case 0:
          object = new uilForm(name, "QarnForm");
          break;
        case 1:
          object = new uilGroup(name, "QarnGroup");
          break;
        default: {
          auto atom = new uilAtom(name, kAtomClasses[pick(std::size(kAtomClasses))]);
          atom->setId(kIds[pick(std::size(kIds))]);
          object = atom;
        }
      }
      // Atoms give null here and are skipped. The others get zero to three controls, drawn
      // independently, so a name can occur twice or match no object.
      if (runTextList* controls = object->getControls()) {
        for (int c = pick(4); c > 0; --c) {
          controls->push_back(kNames[pick(std::size(kNames))]);
        }
      }
      objects.push_back(object);
      if (i == titleAt) {
        titleObject = object;
      }
    }
    return *titleObject;
  }

 private:
  int pick(std::size_t n) {
    // Both bounds of the distribution are inclusive, hence the - 1: pick(4) gives 0 to 3. n must
    // be at least 1.
    return std::uniform_int_distribution<int>(0, static_cast<int>(n) - 1)(random_);
  }

  std::mt19937 random_;
};

// One line for each object, such as "g1:QarnGroup a1 a2", then one for each value. Comparing these
// lines checks order, class, controls and remaining values together; the value texts are left out
// because fill gives them all the same one.
std::vector<std::string> describe(const uilObjectList& objects, const runTextMap& values) {
  std::vector<std::string> lines;
  for (uilObject* object : objects) {
    std::string line = object->getName() + ":" + object->getClassName();
    if (runTextList* controls = object->getControls()) {
      for (std::string_view control : *controls) {
        line.append(" ").append(control);
      }
    }
    lines.push_back(line);
  }
  for (const auto& [name, text] : values) {
    lines.push_back("value " + name.str());
  }
  return lines;
}

TEST(pruneObjects, keepsWhatTheObjectByObjectRuleKeeps) {
  for (unsigned seed = 1; seed <= 20000; ++seed) {
    uilObjectList fast;
    runTextMap fastValues;
    uilObject& fastTitle = crowdedFile(seed).fill(fast, fastValues);
    uilObjectList slow;
    runTextMap slowValues;
    uilObject& slowTitle = crowdedFile(seed).fill(slow, slowValues);
    // Taken before the pruning, since a failure message needs the original file and the deleted
    // objects can no longer be described.
    const std::vector<std::string> before = describe(fast, fastValues);

    // The controls passed in belong to an object of the very list being pruned. They stay valid
    // throughout because that object bears the title and is therefore kept.
    pruneObjects(crowdedFile::kTitle, *fastTitle.getControls(), fast, fastValues);
    pruneByKeepList(crowdedFile::kTitle, *slowTitle.getControls(), slow, slowValues);
    SCOPED_TRACE(testing::PrintToString(before));
    ASSERT_EQ(describe(slow, slowValues), describe(fast, fastValues));
    // The lists hold plain pointers, so whatever survived the pruning has to be freed by hand in
    // each round.
    deleteObjects(fast);
    deleteObjects(slow);
  }
}

TEST(qualifyCopies, aGroupTitleIsRenamedNotReplaced) {
  uilFile top;
  const uilHandler& h1 =
      firstHandler(top, handler("h1",
                                "handler_title = \"g\";\nhandler_mnemonic = M;\n"
                                "handler_emulation_style = 2;\nhandler_emulation_order = 5;\n"
                                "handler_emulation_menu_name = Menu;\n"));
  uilFile file;
  readText(file,
           "object g : QarnGroup\n{\narguments\n{\ngroup_mnemonic = X;\n"
           "group_emulation_order = 9;\ngroup_extra = 1;\n}\ncontrols\n{\n"
           "user_defined a;\n}\n};\n");
  uilObjectList copies;
  // qualifyCopies changes the objects it is given, so it gets a clone. The original stays with the
  // file, and the clone is freed by deleteObjects at the end.
  copies.push_back(file.getObjects().front()->clone());
  qualifyCopies(h1, copies);
  auto group = dynamic_cast<uilGroup*>(copies.front());
  ASSERT_NE(nullptr, group);
  EXPECT_EQ("h1", group->getName());
  EXPECT_EQ("M", group->getMnemonic());
  EXPECT_EQ("2", group->getEmulationStyle());
  // The handler's 5 replaces the 9 the group was read with, just as its M replaces X above.
  EXPECT_EQ("5", group->getEmulationOrder());
  EXPECT_EQ("Menu", group->getEmulationMenuName());
  EXPECT_EQ((runTextList{"h1_a"}), *group->getControls());
  // Only the argument without a field of its own is still a line here, stored without its blanks.
  // The mnemonic and the order were read into fields and do not appear a second time.
  EXPECT_EQ((velmoStringList{"group_extra=1;"}), *group->getArgumentLines());
  deleteObjects(copies);
}

TEST(qualifyCopies, aTitleFormBecomesAnEmptyGroupWithItsControls) {
  uilFile top;
  const uilHandler& h1 = firstHandler(top, handler("h1", "handler_title = \"f\";\n"));
  uilFile file;
  readText(file,
           "object f : QarnForm\n{\narguments\n{\nform_x = 1;\nform_title = T;\n}\n"
           "controls\n{\nuser_defined a;\nuser_defined b;\n}\n};\n");
  uilObjectList copies;
  copies.push_back(file.getObjects().front()->clone());
  qualifyCopies(h1, copies);
  // The front is read again after the call: the cloned form has been deleted and a different
  // object stands in its place, so a pointer kept from before would dangle.
  auto group = dynamic_cast<uilGroup*>(copies.front());
  ASSERT_NE(nullptr, group);
  EXPECT_EQ("h1", group->getName());
  EXPECT_EQ("QarnGroup", group->getClassName());
  EXPECT_EQ((runTextList{"h1_a", "h1_b"}), *group->getControls());
  // Unlike a group title, a form hands over nothing but its controls: form_x and form_title do not
  // reach the new group.
  EXPECT_TRUE(group->getArgumentLines()->empty());
  EXPECT_EQ("", group->getEmulationOrder());
  deleteObjects(copies);
}

// ---- Prefixing all values at once against one value at a time ---------------------

// Texts made of names that overlap each other and the handler prefix, so
// that one prefixing can create or hide the next name's occurrence.
constexpr const char* kNames[] = {"", "a", "b", "ab", "h_a", "a_b", "h", "b+a", "k_w"};
// Only "+", "-" and "*" open a reference. The other joints produce occurrences that have to be
// passed over.
constexpr const char* kJoints[] = {"+", "-", "*", "/", "(", ")", "", "1"};

std::string randomText(std::mt19937& random) {
  std::string text;
  int pieces = std::uniform_int_distribution<int>(0, 5)(random);
  for (int i = 0; i < pieces; ++i) {
    text += kNames[std::uniform_int_distribution<int>(0, std::size(kNames) - 1)(random)];
    text += kJoints[std::uniform_int_distribution<int>(0, std::size(kJoints) - 1)(random)];
  }
  return text;
}

// Form and atom copies with random positions and help texts.
void makeCopies(std::mt19937& random, uilObjectList& copies) {
  // Objects 0 and 3 are forms, the other four atoms. The fields are drawn in a fixed order, one
  // statement each, so generators in the same state give identical copies.
  for (int i = 0; i < 6; ++i) {
    if (i % 3 == 0) {
      auto form = new uilForm("f" + std::to_string(i), "QarnForm");
      form->setX(randomText(random));
      form->setY(randomText(random));
      copies.push_back(form);
    } else {
      auto atom = new uilAtom("a" + std::to_string(i), "QarnLabel");
      atom->setX(randomText(random));
      atom->setY(randomText(random));
      atom->setHelp(randomText(random));
      copies.push_back(atom);
    }
  }
}

std::vector<std::string> fields(const uilObjectList& copies) {
  std::vector<std::string> result;
  for (uilObject* copy : copies) {
    if (auto form = dynamic_cast<uilForm*>(copy)) {
      result.insert(result.end(), {form->getX(), form->getY()});
    } else if (auto atom = dynamic_cast<uilAtom*>(copy)) {
      result.insert(result.end(), {atom->getX(), atom->getY(), atom->getHelp()});
    }
  }
  return result;
}

// The plain walk for one value: the handler prefix in front of the first
// reference to the value in the x and y of each form and the x, y and help
// of each atom, as a walk per value name would put it.
void prefixReferencesOfOneValue(const std::string& valueName, const std::string& handlerName,
                                uilObjectList& copies) {
  const std::string prefix = handlerName + "_";
  // The text is taken by value and gets at most one prefix: for the value "a" and the handler "h",
  // "a+a" becomes "h_a+a". Without a reference it comes back unchanged.
  auto prefixed = [&](std::string text) {
    long position = findValueReference(valueName, text);
    if (position != -1) {
      text.insert(static_cast<std::string::size_type>(position), prefix);
    }
    return text;
  };
  for (uilObject* copy : copies) {
    if (auto form = dynamic_cast<uilForm*>(copy)) {
      form->setX(prefixed(form->getX()));
      form->setY(prefixed(form->getY()));
    } else if (auto atom = dynamic_cast<uilAtom*>(copy)) {
      atom->setX(prefixed(atom->getX()));
      atom->setY(prefixed(atom->getY()));
      atom->setHelp(prefixed(atom->getHelp()));
    }
  }
}

TEST(qualifyValues, prefixesReferencesAsOneValueAtATimeWould) {
  uilFile top;
  const uilHandler& h = firstHandler(top, handler("h", "handler_id_start = 10;\n"));
  // A fixed seed makes each run go through the same rounds, so a failure can be repeated.
  std::mt19937 random(20240611);
  for (int round = 0; round < 2000; ++round) {
    runTextMap values;
    for (const char* name : kNames) {
      // Each name is left out with a chance of one in three, so the rounds cover many different
      // subsets of the overlapping names.
      if (std::uniform_int_distribution<int>(0, 2)(random) != 0) {
        values.emplace(name, std::to_string(round));
      }
    }
    std::mt19937 copyRandom(round);
    uilObjectList fast;
    makeCopies(copyRandom, fast);
    // Seeding again with the same number makes the second set of copies equal to the first;
    // without it the two would differ before any prefixing.
    copyRandom.seed(round);
    uilObjectList slow;
    makeCopies(copyRandom, slow);
    std::vector<std::string> before = fields(fast);

    runTextMap newValues;
    // qualifyValues empties the map it is given, while the walk below and the size check still
    // need the names.
    runTextMap moved = values;
    qualifyValues(h, {}, fast, moved, newValues);
    EXPECT_TRUE(moved.empty());
    // The ascending order of the map is part of the expected result. With only "a" and "h_a" in
    // it, the text "a" first becomes "h_a" and then "h_h_a"; taken the other way round it would
    // end as "h_a".
    for (const auto& entry : values) {
      prefixReferencesOfOneValue(entry.first.str(), "h", slow);
    }
    SCOPED_TRACE(testing::PrintToString(before));
    ASSERT_EQ(fields(slow), fields(fast));
    // newValues starts empty and one common prefix keeps different names different, so no entry
    // may be lost to a collision.
    EXPECT_EQ(values.size(), newValues.size());
    deleteObjects(fast);
    deleteObjects(slow);
  }
}

TEST(qualifyValues, identifiersAndPlainValues) {
  // clang-format off
  struct valueCase { const char* what; const char* idStart; const char* text; bool identifier; const char* result; };
  // A numeric text is added to the base, 5 + 100 = 105, while a symbolic one gets "+" and the base
  // as text. An empty base counts as zero for numbers, and the conversion drops leading zeros, so
  // "0012" gives "12"; a symbolic text keeps the bare "+".
  const valueCase cases[] = {
      {"numeric identifier",          "100", "5",      true,  "105"},
      {"symbolic identifier",         "100", "k_base", true,  "k_base+100"},
      {"symbolic, empty base",        "",    "k_base", true,  "k_base+"},
      {"numeric, empty base",         "",    "0012",   true,  "12"},
      {"negative base",               "-10", "5",      true,  "-5"},
      {"plain value keeps its text",  "100", "5",      false, "5"},
  };
  // clang-format on
  for (const valueCase& c : cases) {
    SCOPED_TRACE(c.what);
    uilFile top;
    const uilHandler& h1 =
        firstHandler(top, handler("h1", std::string("handler_id_start = ") + c.idStart + ";\n"));
    uilFile file;
    // With "other" the atom names no value of the map, so nothing is marked and the text must pass
    // through unshifted.
    readText(file, atom("a", c.identifier ? "atom_id = k_id;\n" : "atom_id = other;\n"));
    runTextMap values{{"k_id", c.text}};
    uilObjectList copies;
    runTextMap newValues;
    // The marks are worked out as an argument, before the call moves the values away. As the
    // copies are empty, the marks alone decide what is an identifier.
    qualifyValues(h1, markAtomIdentifiers(file.getObjects(), values), copies, values, newValues);
    EXPECT_EQ((runTextMap{{"h1_k_id", c.result}}), newValues);
  }
}

TEST(markAtomIdentifiers, marksTheValuesAtomsNameInNameOrder) {
  uilFile file;
  // Out of order, one named twice, one naming no value, a numeric one, and
  // a form whose name is a value's.
  readText(file, "value k_a : 1;\nvalue k_b : 2;\nvalue k_c : 3;\nvalue k_d : 4;\n" +
                     atom("a1", "atom_id = k_c;\n") + atom("a2", "atom_id = k_a;\n") +
                     atom("a3", "atom_id = k_c;\n") + atom("a4", "atom_id = k_none;\n") +
                     atom("a5", "atom_id = 12;\n") + form("k_b", {}));
  // k_c and k_a are marked, by position in name order and not in the order of the atoms. k_b is
  // only the name of a form and k_d is not mentioned, so both stay 0.
  EXPECT_EQ((velmoVector<char>{1, 0, 1, 0}),
            markAtomIdentifiers(file.getObjects(), file.getValues()));
  uilFile noAtoms;
  readText(noAtoms, "value k_a : 1;\n" + form("f", {}));
  // Without a match the result has no elements at all, not one zero for each value; the tests that
  // pass {} to qualifyValues use this same form.
  EXPECT_TRUE(markAtomIdentifiers(noAtoms.getObjects(), noAtoms.getValues()).empty());
}

TEST(qualifyValues, mergedNamesGoBetweenTheParentsAndLeaveItsOwn) {
  uilFile top;
  const uilHandler& h1 = firstHandler(top, handler("h1", "handler_id_start = 100;\n"));
  uilObjectList copies;
  runTextMap values{{"k_a", "1"}, {"k_b", "2"}, {"k_c", "3"}, {"k_e", "5"}};
  // The parent's names lie before, between and behind the merged ones. h1_k_b is already taken, so
  // the incoming "2" is dropped and "parent" stays, yet the source map must still end up empty.
  // With no marks the base of 100 changes nothing.
  runTextMap newValues{{"a", "p"}, {"h1_k_b", "parent"}, {"h1_k_d", "4"}, {"z", "q"}};
  qualifyValues(h1, {}, copies, values, newValues);
  EXPECT_EQ((runTextMap{{"a", "p"},
                        {"h1_k_a", "1"},
                        {"h1_k_b", "parent"},
                        {"h1_k_c", "3"},
                        {"h1_k_d", "4"},
                        {"h1_k_e", "5"},
                        {"z", "q"}}),
            newValues);
  EXPECT_TRUE(values.empty());
}

TEST(qualifyValues, aGroupOrderNamingTheNewValueMakesAnIdentifier) {
  uilFile top;
  const uilHandler& h1 = firstHandler(top, handler("h1", "handler_id_start = 100;\n"));
  uilObjectList copies;
  auto group = new uilGroup("h1_g", "QarnGroup");
  // The order holds the name as it reads after the copies were qualified, while the map still has
  // plain "k_order". Nothing is marked, so only this match makes the value an identifier: 3 + 100
  // = 103.
  group->setEmulationOrder("h1_k_order");
  copies.push_back(group);
  runTextMap newValues;
  runTextMap values{{"k_order", "3"}};
  qualifyValues(h1, {}, copies, values, newValues);
  EXPECT_EQ((runTextMap{{"h1_k_order", "103"}}), newValues);
  deleteObjects(copies);
}

}  // namespace
