// Labels of the include graph: the bytes of a name or a line as a Graphviz
// string that shows them as they are.
#include "merge/includeTreeGraph.h"

#include <gtest/gtest.h>

namespace {

struct labelCase {
  const char* text;
  const char* quoted;
};

TEST(graphvizString, escapesWhatGraphvizWouldReadOtherwise) {
  const labelCase cases[] = {
      {"main.uil", "\"main.uil\""},
      {"", "\"\""},
      // quotes and backslashes end or escape a string
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      // an ampersand would begin a character entity
      {"a&b;", "\"a&amp;b;\""},
      // control characters have no place in a label
      {"tab\there\r", "\"tab?here?\""},
      // UTF-8 stays as it is
      {"caf\xc3\xa9", "\"caf\xc3\xa9\""},
      // any other byte from 128 on is shown as the Latin-1 character of its code
      {"caf\xe9", "\"caf&#233;\""},
      {"\xc3\xa9 and \xe9", "\"&#195;&#169; and &#233;\""},
      // an overlong or cut UTF-8 sequence is no UTF-8
      {"\xc0\xaf", "\"&#192;&#175;\""},
      {"end\xe2\x82", "\"end&#226;&#130;\""},
  };
  for (const labelCase& c : cases) {
    EXPECT_EQ(c.quoted, graphvizString(c.text)) << c.text;
  }
}

}  // namespace
