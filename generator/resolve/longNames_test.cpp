// Long name shortening: the name rules one by one, the renaming of every
// reference, and the indexed step checked against the restarting loops it
// replaces on files full of collisions.
#include "generator/resolve/longNames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "generator/errors/uilException.h"
#include "generator/objects/uilAtom.h"
#include "generator/objects/uilForm.h"
#include "generator/objects/uilGroup.h"

namespace {

const std::string k15a = "fifteen_chars_a";
const std::string k15b = "fifteen_chars_b";

TEST(shortenName, keepsFirstAndLastFifteen) {
  const std::string name31 = k15a + "X" + k15b;
  EXPECT_EQ(k15a + k15b, shortenName(name31));
  const std::string name40 = k15a + "0123456789" + k15b;
  EXPECT_EQ(k15a + k15b, shortenName(name40));
}

TEST(makeUniqueName, numbersOverwriteTheEnd) {
  const std::string candidate = k15a + k15b;
  velmoTextMap values{{candidate, "1"}};
  uilObjectList objects;
  EXPECT_EQ(k15a + "fifteen_chars_0", makeUniqueName(candidate, values, objects));
  for (int n = 0; n <= 9; ++n) {
    values.emplace(k15a + "fifteen_chars_" + std::to_string(n), "x");
  }
  // the eleventh trial writes two digits
  EXPECT_EQ(k15a + "fifteen_chars10", makeUniqueName(candidate, values, objects));
  auto atom = new uilAtom(k15a + "fifteen_chars10", "QarnLabel");
  objects.push_back(atom);
  EXPECT_EQ(k15a + "fifteen_chars11", makeUniqueName(candidate, values, objects));
  EXPECT_EQ("free", makeUniqueName("free", values, objects));
  deleteObjects(objects);
}

TEST(makeUniqueName, returnsTheLastTrialWhenAllAreTaken) {
  const std::string candidate = k15a + k15b;
  velmoTextMap values{{candidate, ""}};
  for (long n = 0; n <= kMaxUniqueTrial; ++n) {
    std::string digits = std::to_string(n);
    values.emplace(candidate.substr(0, candidate.size() - digits.size()) + digits, "");
  }
  uilObjectList objects;
  EXPECT_EQ(candidate.substr(0, 24) + "100000", makeUniqueName(candidate, values, objects));
}

TEST(shortenLongNames, renamesValuesObjectsAndTheirReferences) {
  uilFile file;
  const std::string longValue = k15a + "_value_" + k15b;
  const std::string longAtom = k15a + "_atom_" + k15b;
  const std::string exactly30 = std::string(30, 'v');
  file.getValues() = {{longValue, "5"}, {exactly30, "30"}};
  auto form = new uilForm("form", "QarnForm");
  form->setX(longValue);
  *form->getControls() = {longAtom, "other", longAtom};
  auto atom = new uilAtom(longAtom, "QarnLabel");
  atom->setId(longValue);
  atom->setEmulationOrder(longValue);
  atom->setX(longValue + "+200");
  atom->setHelp("h_" + longValue + "_" + longValue);
  atom->setMnemonic(longValue);
  atom->getArgumentLines()->push_back(longValue);
  auto group = new uilGroup("group", "QarnGroup");
  group->setEmulationOrder(longValue);
  *group->getControls() = {longAtom};
  file.getObjects() = {form, atom, group};

  shortenLongNames(file);

  // The value takes the plain shortened name; the atom's shortened name is
  // then taken and gets a number.
  const std::string valueName = k15a + k15b;
  const std::string atomName = k15a + "fifteen_chars_0";
  EXPECT_EQ((velmoTextMap{{valueName, "5"}, {exactly30, "30"}}), file.getValues());
  EXPECT_EQ(longValue, form->getX());  // a form's fields never follow
  EXPECT_EQ((velmoStringList{atomName, "other", atomName}), *form->getControls());
  EXPECT_EQ(atomName, atom->getName());
  EXPECT_EQ(valueName, atom->getId());
  EXPECT_EQ(valueName, atom->getEmulationOrder());
  EXPECT_EQ(valueName + "+200", atom->getX());
  EXPECT_EQ("h_" + valueName + "_" + longValue, atom->getHelp());  // first occurrence only
  EXPECT_EQ(longValue, atom->getMnemonic());
  EXPECT_EQ((velmoStringList{longValue}), *atom->getArgumentLines());
  EXPECT_EQ(valueName, group->getEmulationOrder());
  EXPECT_EQ((velmoStringList{atomName}), *group->getControls());
}

TEST(shortenLongNames, sharedEndsAreNumberedInNameOrder) {
  uilFile file;
  file.getValues() = {{k15a + "_2_" + k15b, "second"}, {k15a + "_1_" + k15b, "first"}};
  shortenLongNames(file);
  EXPECT_EQ((velmoTextMap{{k15a + k15b, "first"}, {k15a + "fifteen_chars_0", "second"}}),
            file.getValues());
}

// Every long name below shares its first and last fifteen characters, so
// all of them compete for the shortened name and its 100001 numbered trials:
// one name more than there are, and the step stops, naming the one left.
TEST(shortenLongNames, runningOutOfShortNamesStopsTheRun) {
  const long available = kMaxUniqueTrial + 2;  // the plain name and each trial
  auto longName = [](long i) {
    std::string number = std::to_string(i);
    return k15a + "_" + std::string(7 - number.size(), '0') + number + "_" + k15b;
  };
  struct row {
    bool objects;
    long count;
  };
  for (const row& r :
       {row{false, available}, row{false, available + 1}, row{true, available + 1}}) {
    SCOPED_TRACE(std::to_string(r.count) + (r.objects ? " objects" : " values"));
    uilFile file;
    for (long i = 0; i < r.count; ++i) {
      if (r.objects) {
        file.getObjects().push_back(new uilAtom(longName(i), "QarnLabel"));
      } else {
        file.getValues().emplace(longName(i), std::to_string(i));
      }
    }
    if (r.count == available) {
      shortenLongNames(file);
      EXPECT_EQ(static_cast<std::size_t>(available), file.getValues().size());
      continue;
    }
    try {
      shortenLongNames(file);
      ADD_FAILURE() << "no error";
    } catch (const uilObjectError& error) {
      EXPECT_EQ("No unique short name left for", error.getMessage());
      EXPECT_EQ((r.objects ? "object " : "value ") + longName(r.count - 1), error.getSource());
      EXPECT_EQ(k15a + k15b, error.getDetail());
    }
  }
}

// ---- The indexed step against the restarting loops -------------------------------

// The step as the loops that restart from the first entry after every
// renaming would run it, on the public operations.
void shortenByRestarting(uilFile& file) {
  velmoTextMap& values = file.getValues();
  uilObjectList& objects = file.getObjects();
  for (;;) {
    auto entry = values.begin();
    while (entry != values.end() && entry->first.size() <= kMaxNameLength) {
      ++entry;
    }
    if (entry == values.end()) {
      break;
    }
    std::string oldName = entry->first;
    std::string text = entry->second;
    values.erase(entry);
    std::string newName = makeUniqueName(shortenName(oldName), values, objects);
    values.emplace(newName, text);
    renameValueReferences(newName, oldName, objects);
  }
  for (;;) {
    std::string oldName;
    for (const uilObject* object : objects) {
      if (object->getName().size() > kMaxNameLength) {
        oldName = object->getName();
        break;
      }
    }
    if (oldName.empty()) {
      break;
    }
    renameObject(makeUniqueName(shortenName(oldName), values, objects), oldName, objects);
  }
}

// Long names that mostly share their ends, some short names equal to their
// shortened forms, and fields that name them inside expressions.
class collidingFile {
 public:
  explicit collidingFile(unsigned seed) : random_(seed) {}

  void fill(uilFile& file) {
    for (int i = 0; i < 40; ++i) {
      file.getValues().emplace(name(), std::to_string(i));
    }
    for (int i = 0; i < 40; ++i) {
      int kind = pick(3);
      if (kind == 0) {
        auto atom = new uilAtom(name(), "QarnLabel");
        atom->setId(name());
        atom->setEmulationOrder(name());
        atom->setX(name() + "+" + name());
        atom->setY(name());
        atom->setHelp(name() + name());
        file.getObjects().push_back(atom);
      } else {
        uilObject* object = kind == 1 ? static_cast<uilObject*>(new uilForm(name(), "QarnForm"))
                                      : new uilGroup(name(), "QarnGroup");
        if (auto group = dynamic_cast<uilGroup*>(object)) {
          group->setEmulationOrder(name());
        }
        for (int c = pick(4); c > 0; --c) {
          object->getControls()->push_back(name());
        }
        file.getObjects().push_back(object);
      }
    }
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string name() {
    static const char* const kHeads[] = {"head_of_name_aa", "head_of_name_bb"};
    static const char* const kTails[] = {"tail_of_name_aa", "tail_of_name_a0", "tail_of_name_00"};
    static const char* const kMiddles[] = {"", "_", "x", "_mid_", "_middle_", "9"};
    std::string head = kHeads[pick(2)];
    std::string tail = kTails[pick(3)];
    switch (pick(5)) {
      case 0:
        return "short" + std::to_string(pick(3));
      case 1:
        return head + tail;  // exactly 30: equal to a shortened name
      default:
        return head + kMiddles[pick(6)] + tail;
    }
  }

  std::mt19937 random_;
};

std::vector<std::string> describe(uilFile& file) {
  std::vector<std::string> lines;
  for (const auto& [name, text] : file.getValues()) {
    lines.push_back("value " + name + "=" + text);
  }
  for (uilObject* object : file.getObjects()) {
    std::string line = object->getName() + ":";
    if (auto atom = dynamic_cast<uilAtom*>(object)) {
      line += atom->getId() + "|" + atom->getEmulationOrder() + "|" + atom->getX() + "|" +
              atom->getY() + "|" + atom->getHelp();
    }
    if (auto group = dynamic_cast<uilGroup*>(object)) {
      line += group->getEmulationOrder();
    }
    if (velmoStringList* controls = object->getControls()) {
      for (const std::string& control : *controls) {
        line += " " + control;
      }
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(shortenLongNames, sameNamesAsTheRestartingLoops) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    SCOPED_TRACE(seed);
    uilFile fast;
    collidingFile(seed).fill(fast);
    uilFile slow;
    collidingFile(seed).fill(slow);
    shortenLongNames(fast);
    shortenByRestarting(slow);
    ASSERT_EQ(describe(slow), describe(fast));
  }
}

}  // namespace
