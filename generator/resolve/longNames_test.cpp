// Long name shortening: the name rules one by one, the renaming of every
// reference, and the indexed step checked against the restarting loops it
// replaces on files full of collisions.
#include "generator/resolve/longNames.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// A taken short name gets 0, 1, 2, ... written over its end, a value and
// an object name alike counting as taken.
TEST(shortenLongNames, numbersOverwriteTheEndOfATakenName) {
  const std::string candidate = k15a + k15b;
  uilFile file;
  file.getValues().emplace(k15a + "_long_" + k15b, "long");
  file.getValues().emplace(candidate, "x");
  for (int n = 0; n <= 9; ++n) {
    file.getValues().emplace(k15a + "fifteen_chars_" + std::to_string(n), "x");
  }
  // the eleventh trial writes two digits, and an object holds that one
  file.getObjects().push_back(new uilAtom(k15a + "fifteen_chars10", "QarnLabel"));
  shortenLongNames(file);
  EXPECT_EQ("long", file.getValues().at(k15a + "fifteen_chars11"));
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
  EXPECT_EQ((runTextMap{{valueName, "5"}, {exactly30, "30"}}), file.getValues());
  EXPECT_EQ(longValue, form->getX());  // a form's fields never follow
  EXPECT_EQ((runTextList{atomName, "other", atomName}), *form->getControls());
  EXPECT_EQ(atomName, atom->getName());
  EXPECT_EQ(valueName, atom->getId());
  EXPECT_EQ(valueName, atom->getEmulationOrder());
  EXPECT_EQ(valueName + "+200", atom->getX());
  EXPECT_EQ("h_" + valueName + "_" + longValue, atom->getHelp());  // first occurrence only
  EXPECT_EQ(longValue, atom->getMnemonic());
  EXPECT_EQ((velmoStringList{longValue}), *atom->getArgumentLines());
  EXPECT_EQ(valueName, group->getEmulationOrder());
  EXPECT_EQ((runTextList{atomName}), *group->getControls());
}

TEST(shortenLongNames, sharedEndsAreNumberedInNameOrder) {
  uilFile file;
  file.getValues() = {{k15a + "_2_" + k15b, "second"}, {k15a + "_1_" + k15b, "first"}};
  shortenLongNames(file);
  EXPECT_EQ((runTextMap{{k15a + k15b, "first"}, {k15a + "fifteen_chars_0", "second"}}),
            file.getValues());
}

// The new names of the entries sort in another order than the old ones, and
// around names that stay: the table ends ordered by the new names.
TEST(shortenLongNames, entriesTakeTheirPlacesUnderTheirNewNames) {
  const std::string z15(15, 'z');
  const std::string a15(15, 'a');
  uilFile file;
  file.getValues() = {{k15a + "_1_" + z15, "1"},
                      {k15a + "_2_" + a15, "2"},
                      {k15a + "_3_" + k15b, "3"},
                      {k15a + "_4", "short"},
                      {k15a + "_5_" + a15 + "b", "5"}};
  shortenLongNames(file);
  EXPECT_EQ((runTextMap{{k15a + a15, "2"},
                        {k15a + "_4", "short"},
                        {k15a + "aaaaaaaaaaaaaab", "5"},
                        {k15a + k15b, "3"},
                        {k15a + z15, "1"}}),
            file.getValues());
  std::vector<std::string> order;
  for (const auto& entry : file.getValues()) {
    order.push_back(entry.first.str());
  }
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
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

// The plain operations of the restarting loops.

void replaceFirstPlain(std::string& text, const std::string& oldName, const std::string& newName) {
  std::string::size_type at = text.find(oldName);
  if (at != std::string::npos) {
    text.replace(at, oldName.size(), newName);
  }
}

std::string trialNamePlain(const std::string& candidate, long n) {
  std::string digits = std::to_string(n);
  if (digits.size() >= candidate.size()) {
    return digits.substr(digits.size() - candidate.size());
  }
  return candidate.substr(0, candidate.size() - digits.size()) + digits;
}

// The candidate when it is neither a value name nor an object's name; else
// the first free name made by writing 0, 1, 2, ... over its last characters.
std::string makeUniqueName(const std::string& candidate, const runTextMap& values,
                           const uilObjectList& objects) {
  auto taken = [&](const std::string& name) {
    if (values.count(name) != 0) {
      return true;
    }
    for (const uilObject* object : objects) {
      if (object->getName() == name) {
        return true;
      }
    }
    return false;
  };
  if (!taken(candidate)) {
    return candidate;
  }
  for (long n = 0; n <= kMaxUniqueTrial; ++n) {
    std::string trial = trialNamePlain(candidate, n);
    if (!taken(trial)) {
      return trial;
    }
  }
  return trialNamePlain(candidate, kMaxUniqueTrial);
}

// A renamed value into the atoms' id, emulation order (whole field), help, x
// and y (first occurrence) and the groups' emulation order (whole field).
void renameValueReferences(const std::string& newName, const std::string& oldName,
                           uilObjectList& objects) {
  for (uilObject* object : objects) {
    if (auto atom = dynamic_cast<uilAtom*>(object)) {
      if (atom->getId() == oldName) {
        atom->setId(newName);
      }
      if (atom->getEmulationOrder() == oldName) {
        atom->setEmulationOrder(newName);
      }
      std::string help = atom->getHelp();
      std::string x = atom->getX();
      std::string y = atom->getY();
      replaceFirstPlain(help, oldName, newName);
      replaceFirstPlain(x, oldName, newName);
      replaceFirstPlain(y, oldName, newName);
      atom->setHelp(help);
      atom->setX(x);
      atom->setY(y);
    } else if (auto group = dynamic_cast<uilGroup*>(object)) {
      if (group->getEmulationOrder() == oldName) {
        group->setEmulationOrder(newName);
      }
    }
  }
}

// Every object of the old name and every control entry of a form or group
// that equals it, renamed in one pass.
void renameObject(const std::string& newName, const std::string& oldName, uilObjectList& objects) {
  for (uilObject* object : objects) {
    if (object->getName() == oldName) {
      object->setName(newName);
    }
    runTextList* controls = object->getControls();
    if (controls == nullptr) {
      continue;
    }
    for (runText& entry : *controls) {
      if (entry == oldName) {
        entry = newName;
      }
    }
  }
}

// The step as the loops that restart from the first entry after every
// renaming would run it, on the plain operations.
void shortenByRestarting(uilFile& file) {
  runTextMap& values = file.getValues();
  uilObjectList& objects = file.getObjects();
  for (;;) {
    auto entry = values.begin();
    while (entry != values.end() && entry->first.size() <= kMaxNameLength) {
      ++entry;
    }
    if (entry == values.end()) {
      break;
    }
    std::string oldName = entry->first.str();
    std::string text = entry->second.str();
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
// shortened forms, and fields that name them inside expressions. With few
// tails every candidate is taken before the objects come; with more, many
// stay free for them.
class collidingFile {
 public:
  collidingFile(unsigned seed, int tails) : tails_(tails), random_(seed) {}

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
    static const char* const kTails[] = {"tail_of_name_aa", "tail_of_name_a0", "tail_of_name_00",
                                         "tail_of_name_01", "tail_of_name_02", "tail_of_name_03",
                                         "tail_of_name_04", "tail_of_name_05", "tail_of_name_06",
                                         "tail_of_name_07", "tail_of_name_08", "tail_of_name_09"};
    static const char* const kMiddles[] = {"", "_", "x", "_mid_", "_middle_", "9"};
    std::string head = kHeads[pick(2)];
    std::string tail = kTails[pick(tails_)];
    switch (pick(5)) {
      case 0:
        return "short" + std::to_string(pick(3));
      case 1:
        return head + tail;  // exactly 30: equal to a shortened name
      default:
        return head + kMiddles[pick(6)] + tail;
    }
  }

  int tails_;
  std::mt19937 random_;
};

std::vector<std::string> describe(uilFile& file) {
  std::vector<std::string> lines;
  for (const auto& [name, text] : file.getValues()) {
    lines.push_back("value " + name.str() + "=" + text.str());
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
    if (runTextList* controls = object->getControls()) {
      for (std::string_view control : *controls) {
        line.append(" ").append(control);
      }
    }
    lines.push_back(line);
  }
  return lines;
}

TEST(shortenLongNames, sameNamesAsTheRestartingLoops) {
  for (int tails : {3, 12}) {
    for (unsigned seed = 1; seed <= 300; ++seed) {
      SCOPED_TRACE(std::to_string(tails) + " tails, seed " + std::to_string(seed));
      uilFile fast;
      collidingFile(seed, tails).fill(fast);
      uilFile slow;
      collidingFile(seed, tails).fill(slow);
      shortenLongNames(fast);
      shortenByRestarting(slow);
      ASSERT_EQ(describe(slow), describe(fast));
    }
  }
}

}  // namespace
