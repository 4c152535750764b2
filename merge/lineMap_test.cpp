// The line map's records: runs of consecutive lines, lines that all stand
// for one source line, pieces that start in the middle of an output line,
// and generated lines that take their objects' origins.
#include "merge/lineMap.h"

#include <gtest/gtest.h>

namespace {

TEST(lineMap, consecutiveLinesOfOneFileAreOneRecord) {
  lineMap map;
  int a = map.pathNumber("/s/a.uil");
  map.fromSource(a, 1, "module a\nvalue x : 1;\n");
  map.fromSource(a, 3, "value y : 2;\n");  // the next line: the run goes on
  map.fromSource(a, 5, "value z : 3;\n");  // line 4 was dropped: a new run
  EXPECT_EQ("fendro-linemap 1\n1 1 1 /s/a.uil\n4 5 1 /s/a.uil\n", map.text());
}

TEST(lineMap, markersStandForTheIncludeStatement) {
  lineMap map;
  int a = map.pathNumber("/s/a.uil");
  int b = map.pathNumber("/s/sub/b.uil");
  map.fromSource(a, 1, "module a\n");
  map.forLine(a, 2, "!UIL_F_BEG '");
  map.forLine(a, 2, "sub/b.uil");
  map.forLine(a, 2, "'\n");
  map.fromSource(b, 1, "value b : 1;\n");
  map.forLine(a, 2, "!UIL_F_END\n");
  map.fromSource(a, 3, "value a : 1;\n");
  EXPECT_EQ(
      "fendro-linemap 1\n1 1 1 /s/a.uil\n2 2 0 /s/a.uil\n3 1 1 /s/sub/b.uil\n4 2 0 /s/a.uil\n"
      "5 3 1 /s/a.uil\n",
      map.text());
}

TEST(lineMap, aLineWrittenInSeveralPiecesKeepsTheLineItStartedOn) {
  lineMap map;
  int a = map.pathNumber("/s/a.uil");
  // A later piece of an output line never changes where the line came
  // from; the lines after it go on from the piece's own source line.
  map.fromSource(a, 1, "first piece ");
  map.fromSource(a, 1, "second piece\nvalue : 2;\n");
  map.fromSource(a, 7, "tail without end");
  map.fromSource(a, 9, " end\nnext\n");  // a piece of line 7 and 8 were dropped
  EXPECT_EQ("fendro-linemap 1\n1 1 1 /s/a.uil\n3 7 1 /s/a.uil\n4 10 1 /s/a.uil\n", map.text());
}

TEST(lineMap, generatedLinesTakeTheirObjectsOrigins) {
  lineMap map;
  int top = map.pathNumber("/s/top.uil");
  map.fromSource(top, 1, "module top\n");
  const std::vector<generatedOrigin> origins = {
      {1, "/s/forms.uil", 1}, {3, "/s/h/one.uil", 10}, {6, "/s/h/two.uil", 4}};
  // Generated lines 1 to 7 arrive in two copies, the second starting in
  // the middle of generated line 4.
  map.fromGenerated(origins, 1, "value v : 1;\n!\nobject a\n{ arg");
  map.fromGenerated(origins, 4, "uments }\n};\nobject b\n};\n");
  EXPECT_EQ(
      "fendro-linemap 1\n1 1 1 /s/top.uil\n2 1 0 /s/forms.uil\n4 10 0 /s/h/one.uil\n"
      "7 4 0 /s/h/two.uil\n",
      map.text());
}

TEST(lineMap, pathsAreWrittenWhole) {
  lineMap map;
  map.forLine(map.pathNumber("/s/with space/a\\b\nc.uil"), 4, "x\n");
  EXPECT_EQ("fendro-linemap 1\n1 4 0 /s/with space/a\\\\b\\nc.uil\n", map.text());
}

}  // namespace
