// The word rules and the line rules, one piece at a time.
#include "merge/lineRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the word cutter, the piece length and the line rules on literal pieces, with expected
// values that pin down the edge cases. The include and line rules are driven by tables, one row
// per piece, and every row goes through all the rules of its table, so a row also shows which
// rules must stay silent. Most pieces keep their line end, because dropping it from the last word
// is part of what is tested.
TEST(pieceWords, wordsAreSeparatedBySpacesOnlyAndLoseTrailingControls) {
  pieceWords words("  include\tfile  'x.uil';\r\n");
  EXPECT_EQ("include\tfile", words.first());
  // The carriage return and line end hang on this word with no space between, so both are trimmed
  // and nothing is left for the next call.
  EXPECT_EQ("'x.uil';", words.next());
  EXPECT_EQ("", words.next());
  // first() starts over from the beginning of the piece
  EXPECT_EQ("include\tfile", words.first());
}

TEST(pieceWords, theFirstCharacterOfAWordAlwaysStays) {
  pieceWords words("a \n");
  EXPECT_EQ("a", words.first());
  // Here a space stands before the line end, which makes it a word of one character, and trimming
  // stops short of the first character.
  EXPECT_EQ("\n", words.next());
  // bytes above 127 are not control characters
  EXPECT_EQ("x\xe9", pieceWords("x\xe9\n").first());
}

TEST(wordBeginsWith, isAnUpperCasedPrefixTest) {
  EXPECT_TRUE(wordBeginsWith("modules", "MODULE"));
  EXPECT_TRUE(wordBeginsWith("Include", "INCLUDE"));
  // A word shorter than the keyword fails on its length, before any character is compared.
  EXPECT_FALSE(wordBeginsWith("modul", "MODULE"));
  EXPECT_FALSE(wordBeginsWith("", "END"));
}

TEST(nextPieceLength, cutsAfterALineEndOrAt139Characters) {
  // The 301 characters, line end included, come apart as 139 + 139 + 23.
  std::string line(300, 'x');
  line += "\n";
  EXPECT_EQ(139u, nextPieceLength(line.data(), line.size()));
  EXPECT_EQ(139u, nextPieceLength(line.data() + 139, line.size() - 139));
  EXPECT_EQ(23u, nextPieceLength(line.data() + 278, line.size() - 278));
  // The count includes the line end: two letters and the line end make 3, and cd stays for the
  // next piece.
  EXPECT_EQ(3u, nextPieceLength("ab\ncd", 5));
  EXPECT_EQ(2u, nextPieceLength("cd", 2));
  // The line end is the 139th character, the last one looked at, so the line still fits in one
  // piece and leaves no empty remainder behind.
  std::string exact(138, 'y');
  exact += "\n";
  EXPECT_EQ(139u, nextPieceLength(exact.data(), exact.size()));
}

// A null name and an empty one differ: null means the rule must not match, while an empty string
// means it matches and finds no name.
struct includeCase {
  const char* piece;
  const char* uilName;  // nullptr: not a UIL include statement
  const char* kbvName;  // nullptr: not a KBV include line
};

// clang-format off
constexpr includeCase kIncludeCases[] = {
    // the UIL statement and the name between its quotes
    {"include file 'forms.uil';\n",      "forms.uil",    "file"},
    {"   INCLUDE FILE \"a b.uil\";\n",   "a",            "FILE"},
    {"include file 'lib:x.uil'\n",       "lib:x.uil",    "file"},
    {"include file 'open.uil\n",         "open.uil",     "file"},
    {"include files 'x.uil';\n",         "x.uil",        "files"},
    {"include file ('p.uil');\n",        "'p.uil');",    "file"},
    // no space before the quote: the name is empty
    {"include file'x.uil';\n",           "",             "file'x.uil';"},
    {"include file\n",                   "",             "file"},
    // tabs join the words; a comment is never a statement
    {"include\tfile 'x.uil';\n",         nullptr,        "'x.uil';"},
    {"\tinclude file 'x.uil';\n",        nullptr,        nullptr},
    {"!include file 'x.uil';\n",         nullptr,        nullptr},
    {"value include : file;\n",          nullptr,        nullptr},
    // the KBV line takes the next word as it stands
    {"INCLUDE sub.kbv\n",                nullptr,        "sub.kbv"},
    {"INCLUDEFILES Sub.Kbv  rest\n",     nullptr,        "Sub.Kbv"},
    {"INCLUDE\n",                        nullptr,        ""},
};
// clang-format on

TEST(includeStatements, uilAndKbvNames) {
  // Each piece goes through both rules, whatever language it is written in, so a UIL statement
  // also has a KBV result: the word after include, which is file.
  for (const includeCase& c : kIncludeCases) {
    SCOPED_TRACE(c.piece);
    std::optional<std::string> uil = uilIncludeName(c.piece);
    // ASSERT ends the whole test at the first row where match and expectation disagree, so the
    // comparison below never builds on a null expected name.
    ASSERT_EQ(c.uilName != nullptr, uil.has_value());
    if (uil) {
      EXPECT_EQ(c.uilName, *uil);
    }
    std::optional<std::string> kbv = kbvIncludeName(c.piece);
    ASSERT_EQ(c.kbvName != nullptr, kbv.has_value());
    if (kbv) {
      EXPECT_EQ(c.kbvName, *kbv);
    }
  }
}

// No row sets more than one flag: a piece that one of the three rules accepts must be refused by
// the other two.
struct lineCase {
  const char* piece;
  bool caseInsensitive;
  bool moduleEnd;
  bool moduleHeader;
};

// clang-format off
constexpr lineCase kLineCases[] = {
    {"names = case_insensitive\n",     true,  false, false},
    {"  NAMES = CASE_INSENSITIVE;\n",  true,  false, false},
    {"names = case_sensitive\n",       false, false, false},
    {"names=case_insensitive\n",       false, false, false},
    {"!names = case_insensitive\n",    false, false, false},
    {"end module;\n",                  false, true,  false},
    {"  END   MODULE\n",               false, true,  false},
    {"endmodule\n",                    false, false, false},
    {"end\tmodule;\n",                 false, false, false},
    {"! end module\n",                 false, false, false},
    {"module app\n",                   false, false, true},
    {"MODULES x\n",                    false, false, true},
    {"\tmodule app\n",                 false, false, false},
    {"!module app\n",                  false, false, false},
    {"value x : 1;\n",                 false, false, false},
};
// clang-format on

TEST(lineRules, onceOnlyAndDroppedLines) {
  for (const lineCase& c : kLineCases) {
    // Puts the piece into the failure message, since the loop would otherwise not show which row
    // failed.
    SCOPED_TRACE(c.piece);
    EXPECT_EQ(c.caseInsensitive, isCaseInsensitiveLine(c.piece));
    EXPECT_EQ(c.moduleEnd, isModuleEndLine(c.piece));
    EXPECT_EQ(c.moduleHeader, isModuleHeaderLine(c.piece));
  }
}

TEST(lineRules, emptyLiteralIsTheFirstPairOfQuotes) {
  // The quotes stand at 9 and 10, and the second one's position is returned.
  EXPECT_EQ(10u, emptyLiteralPosition("value x: \"\";"));
  // Of four quotes in a row the first two count, giving 1; the later pair is not reported.
  EXPECT_EQ(1u, emptyLiteralPosition("\"\"\"\""));
  EXPECT_EQ(std::string_view::npos, emptyLiteralPosition("value x: \"a\";"));
  // A space between the quotes already parts them, so there is nothing to find.
  EXPECT_EQ(std::string_view::npos, emptyLiteralPosition("\" \""));
}

}  // namespace
