// Shifting numeric identifiers: exact decimal sums with a signed base.
#include "generator/objects/identifierNumbers.h"

#include <gtest/gtest.h>

namespace {

TEST(shiftedIdentifier, sums) {
  // clang-format off
  struct sumCase { const char* digits; const char* idStart; const char* sum; };
  const sumCase cases[] = {
      {"5", "100", "105"},
      {"0012", "100", "112"},
      {"7", "", "7"},
      {"0", "0", "0"},
      {"000", "", "0"},
      {"5", "+3", "8"},
      {"5", "-3", "2"},
      {"3", "-10", "-7"},
      {"10", "-10", "0"},
      {"0", "-0", "0"},
      {"1000", "-1", "999"},
      // read up to the first non-digit; no leading digit is 0
      {"1", "2x5", "3"},
      {"1", "x5", "1"},
      {"1", "-", "1"},
      {"1", "--2", "1"},
      // no 32-bit or 64-bit limit
      {"2147483647", "1", "2147483648"},
      {"1", "-2147483649", "-2147483648"},
      {"99999999999999999999", "1", "100000000000000000000"},
      {"1", "-100000000000000000000", "-99999999999999999999"},
      // around the largest numbers summed as machine numbers
      {"999999999999999999", "999999999999999999", "1999999999999999998"},
      {"999999999999999999", "-999999999999999999", "0"},
      {"1", "-999999999999999999", "-999999999999999998"},
      {"9999999999999999999", "1", "10000000000000000000"},
      {"1", "-9999999999999999999", "-9999999999999999998"},
      {"0000000000000000000000000000005", "-0000000000000000000000000010", "-5"},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.digits) + " + " + c.idStart);
    EXPECT_EQ(c.sum, shiftedIdentifier(c.digits, c.idStart));
    runText identifier(c.digits);
    shiftIdentifier(identifier, c.idStart);
    EXPECT_EQ(c.sum, identifier.view());
  }
}

}  // namespace
