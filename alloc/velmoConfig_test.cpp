// Reading a VELMO_MEMORY_DEBUG_LEVEL value into level, flags and numbers.
#include <gtest/gtest.h>

#include "alloc/vlaRoutines.h"

namespace {

struct settingCase {
  const char* value;
  int level;
  bool hasNumbers;
  int print, fence, inside, second, third;
};

// clang-format off
constexpr settingCase kSettingCases[] = {
    // the first character selects the level
    {"1", 1, false, 0, 0, 0, 0, 0},
    {"3", 1, false, 0, 0, 0, 0, 0},
    {"C", 1, false, 0, 0, 0, 0, 0},
    {"2", 2, false, 0, 0, 0, 0, 0},
    {"4", 2, false, 0, 0, 0, 0, 0},
    {"F", 2, false, 0, 0, 0, 0, 0},
    {"0", 0, false, 0, 0, 0, 0, 0},
    {"", 0, false, 0, 0, 0, 0, 0},
    {"x", 0, false, 0, 0, 0, 0, 0},
    // the remainder: a flags word, then two numbers rounded up to 8 and 4
    {"c7", 1, true, 1, 1, 1, 0, 0},
    {"x1", 0, true, 1, 0, 0, 0, 0},
    {"f 0 5 5", 2, true, 0, 0, 0, 8, 8},
    {"2 2 16 4", 2, true, 0, 1, 0, 16, 4},
    {"1 4 1 1", 1, true, 0, 0, 1, 8, 4},
    {"2 -9 -9 -9", 2, true, 1, 1, 1, -8, -8},
    // higher bits of the flags word are ignored; missing numbers are 0
    {"2 8 3", 2, true, 0, 0, 0, 8, 0},
    {"2 abc 5", 2, true, 0, 0, 0, 0, 0},
    {"2 1 x 9", 2, true, 1, 0, 0, 0, 0},
    // numbers beyond 32 bits are clamped, not undefined
    {"2 99999999999", 2, true, 1, 1, 1, 0, 0},
};
// clang-format on

}  // namespace

TEST(VlaParseDebugLevel, readsLevelFlagsAndNumbers) {
  for (const settingCase& c : kSettingCases) {
    SCOPED_TRACE(c.value);
    const vlaDebugSetting s = VlaParseDebugLevel(c.value);
    EXPECT_EQ(s.level, c.level);
    EXPECT_EQ(s.hasNumbers, c.hasNumbers);
    EXPECT_EQ(s.printFlag, c.print);
    EXPECT_EQ(s.fenceCheck, c.fence);
    EXPECT_EQ(s.insideCheck, c.inside);
    EXPECT_EQ(s.secondNumber, c.second);
    EXPECT_EQ(s.thirdNumber, c.third);
  }
}
