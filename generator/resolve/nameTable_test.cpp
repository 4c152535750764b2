// The flat name table against an ordered map fed the same names: every
// insertion and lookup agrees, through growth and after a reservation, with
// names that share long heads and differ only at their ends.
#include "generator/resolve/nameTable.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

std::string someName(std::mt19937& random) {
  // Few distinct texts, so that most insertions meet a name already there.
  std::string name = "a_rather_long_common_head_of_names_";
  name += std::to_string(std::uniform_int_distribution<int>(0, 3000)(random));
  if (random() % 4 == 0) {
    name.insert(0, "x");
  }
  return name;
}

void checkAgainstMap(nameTable<int>& table, unsigned seed, int operations) {
  std::mt19937 random(seed);
  std::map<std::string, int> expected;
  for (int i = 0; i < operations; ++i) {
    std::string name = someName(random);
    if (random() % 2 == 0) {
      auto [position, added] = table.insert(name, i);
      auto [entry, expectedAdded] = expected.emplace(name, i);
      ASSERT_EQ(expectedAdded, added) << name;
      EXPECT_EQ(name, table.name(position));
      EXPECT_EQ(entry->second, table.value(position));  // the first value stays
    } else {
      std::size_t position = table.find(name);
      auto entry = expected.find(name);
      ASSERT_EQ(entry == expected.end(), position == table.npos) << name;
      if (entry != expected.end()) {
        EXPECT_EQ(entry->second, table.value(position));
      }
    }
  }
  EXPECT_EQ(expected.size(), table.size());
}

TEST(nameTable, agreesWithAnOrderedMapWhileGrowing) {
  for (unsigned seed = 1; seed <= 5; ++seed) {
    SCOPED_TRACE(seed);
    nameTable<int> table;
    checkAgainstMap(table, seed, 20000);
  }
}

TEST(nameTable, agreesWithAnOrderedMapAfterReserving) {
  nameTable<int> table;
  table.reserve(100);
  checkAgainstMap(table, 7, 5000);
}

TEST(nameTable, emptyAndShortNames) {
  nameTable<int> table;
  EXPECT_TRUE(table.empty());
  EXPECT_EQ(table.npos, table.find(""));
  EXPECT_TRUE(table.insert("", 1).second);
  EXPECT_TRUE(table.insert("a", 2).second);
  EXPECT_FALSE(table.insert("", 3).second);
  EXPECT_EQ(1, table.value(table.find("")));
  EXPECT_EQ(2, table.value(table.find("a")));
  EXPECT_EQ(table.npos, table.find("b"));
}

TEST(nameTable, namesHeldInPlace) {
  nameTable<int, fixedName<4>> table;
  for (int i = 0; i < 2000; ++i) {
    std::string name = std::to_string(1000 + i % 1500);
    EXPECT_EQ(i < 1500, table.insert(name, i).second) << name;
  }
  EXPECT_EQ(1500u, table.size());
  std::size_t at = table.find("1499");
  ASSERT_NE(table.npos, at);
  EXPECT_EQ("1499", std::string_view(table.name(at)));
  EXPECT_EQ(499, table.value(at));
  EXPECT_EQ(table.npos, table.find("2500"));
}

// Every byte of a name counts in its hash, in the low bits that pick a
// slot as in the high ones that check it: a name differing from another in
// one byte anywhere, at any length a word loop or a tail meets, hashes
// elsewhere.
TEST(nameHash, everyByteCounts) {
  for (std::size_t length = 1; length <= 50; ++length) {
    const std::string name(length, 'n');
    const std::uint64_t hash = nameHash(name);
    for (std::size_t at = 0; at < length; ++at) {
      std::string other = name;
      other[at] = 'm';
      const std::uint64_t otherHash = nameHash(other);
      EXPECT_NE(hash & 0xFFFFF, otherHash & 0xFFFFF) << length << " " << at;
      EXPECT_NE(hash >> 32, otherHash >> 32) << length << " " << at;
    }
  }
  EXPECT_NE(nameHash(""), nameHash(std::string(1, '\0')));
}

}  // namespace
