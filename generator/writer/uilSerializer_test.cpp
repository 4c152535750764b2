// The writer: golden cases in testdata/ (input.uil read as a file, written
// without resolution, compared with expected.uil byte for byte), the
// thirteen-line form, and outputs that cannot be written.
#include "generator/writer/uilSerializer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "files/pieceKeyword.h"
#include "files/pieceLength.h"
#include "tests/support/goldenCase.h"
#include "tests/support/tempTree.h"

namespace fs = std::filesystem;

namespace {

const fs::path kCaseRoot = fs::path(FENDRO_SOURCE_DIR) / "generator" / "writer" / "testdata";

std::string serialized(uilFile& file) {
  tempTree tree;
  velmoStringList names{tree.at("out.uil")};
  uilSerializer serializer;
  EXPECT_TRUE(serializer.serialize(names, file));
  return tree.read("out.uil");
}

class writerCase : public testing::TestWithParam<std::string> {};

TEST_P(writerCase, writesExactly) {
  const fs::path folder = kCaseRoot / GetParam();
  SCOPED_TRACE(readWholeFile((folder / "README").string()));
  std::ifstream in(folder / "input.uil");
  uilFile file;
  file.readSource(in);
  std::string produced = serialized(file);
  if (updatingGoldenCases()) {
    std::ofstream(folder / "expected.uil", std::ios::binary) << produced;
    return;
  }
  EXPECT_EQ(readWholeFile((folder / "expected.uil").string()), produced);
}

INSTANTIATE_TEST_SUITE_P(testdata, writerCase, testing::ValuesIn(goldenCaseNames(kCaseRoot)),
                         [](const testing::TestParamInfo<std::string>& info) {
                           return info.param;
                         });

TEST(uilSerializer, theThirteenLineForm) {
  uilFile file;
  auto form = new uilForm("f1", "QarnForm");
  form->setX("10");
  form->getArgumentLines()->push_back("form_title=\"Main\";");
  *form->getControls() = {"a", "b"};
  file.getObjects().push_back(form);
  std::ostringstream out;
  uilSerializer().writeForm(out, *form);
  EXPECT_EQ(
      "object f1:user_defined procedure QarnForm\n"
      "        {\n"
      "        arguments\n"
      "            {\n"
      "            form_x=10;\n"
      "            form_title=\"Main\";\n"
      "            };\n"
      "        controls\n"
      "            {\n"
      "            user_defined a;\n"
      "            user_defined b;\n"
      "            };\n"
      "        };\n",
      out.str());
}

TEST(uilSerializer, namesAndValuesAreWrittenUnchecked) {
  uilFile file;
  file.getValues() = {{"", "x y"}, {"k title", ""}};
  file.getObjects().push_back(new uilAtom("", "Qarn Odd"));
  EXPECT_EQ(
      "value k title : ;\n"
      "value  : x y;\n"
      "!\n"
      "!\n"
      "object :user_defined procedure Qarn Odd\n"
      "        {\n"
      "        arguments\n"
      "            {\n"
      "            };\n"
      "        };\n",
      serialized(file));
}

// Each block lists exactly the lines that a keyword rule of the merge may
// touch: those with a piece that may begin a keyword, and those longer than
// one piece. The values make the text several blocks long; the lines that
// must be listed stand in the first block and in the last.
TEST(generatedText, listsTheLinesTheKeywordRulesMayTouch) {
  uilFile file;
  file.getStringTableLines() = {"value t : string_table(", "module m", "  'a',", "  END MODULE"};
  for (int i = 0; i < 40000; ++i) {
    file.getValues().emplace("include_" + std::to_string(i), std::string(20, 'v'));
  }
  file.getValues().emplace("zz", std::string(140, 'z'));  // the first line, longer than a piece
  auto atom = new uilAtom("names", "QarnLabel");
  atom->setId(std::string(130, 'i'));  // a line longer than a piece
  for (const char* line : {"names=case_insensitive;", "x=1;", "  Include file 'a.uil';",
                           "! end module", "E", "e=\"\";", "    "}) {
    atom->getArgumentLines()->push_back(line);
  }
  file.getObjects().push_back(atom);
  struct block {
    std::string text;
    std::vector<std::uint32_t> listed;
  };
  std::vector<block> blocks;
  generatedText text(
      [&blocks](const generatedBlock& taken) {
        blocks.push_back(
            {std::string(taken.text),
             std::vector<std::uint32_t>(taken.keywordLines.begin(), taken.keywordLines.end())});
        return true;
      },
      nullptr, "main.uil");
  text.writeTree(file);
  text.writeIncludeLines(std::vector<std::string>{"include file 'a.uil';", "!include"});
  ASSERT_TRUE(text.finish());
  ASSERT_LE(2u, blocks.size());
  std::vector<std::string> listedLines;
  for (const block& b : blocks) {
    std::set<std::uint32_t> expected;
    for (std::size_t at = 0; at < b.text.size();) {
      const std::size_t end = b.text.find('\n', at) + 1;
      const std::string_view line(b.text.data() + at, end - at);
      if (line.size() > kMaxPieceChars || mayHoldKeyword(line)) {
        expected.insert(static_cast<std::uint32_t>(at));
        listedLines.emplace_back(line.substr(0, line.size() - 1));
      }
      at = end;
    }
    EXPECT_EQ(expected, std::set<std::uint32_t>(b.listed.begin(), b.listed.end()));
    EXPECT_EQ(expected.size(), b.listed.size());  // each line once, in order
    EXPECT_TRUE(std::is_sorted(b.listed.begin(), b.listed.end()));
  }
  EXPECT_FALSE(blocks.front().listed.empty());
  EXPECT_EQ((std::vector<std::string>{
                "value zz : " + std::string(140, 'z') + ";", "module m", "  END MODULE",
                "            atom_id=" + std::string(130, 'i') + ";",
                "            names=case_insensitive;", "              Include file 'a.uil';",
                "            E", "            e=\"\";", "include file 'a.uil';"}),
            listedLines);
}

// Names and values of every length up to past the longest copied inline
// come out whole, each byte in its place.
TEST(uilSerializer, textsOfEveryLengthAreCopiedExactly) {
  uilFile file;
  std::string expected;
  for (int length = 40; length >= 0; --length) {
    std::string name = "v" + std::to_string(100 + length);
    std::string value;
    for (int i = 0; i < length; ++i) {
      value += static_cast<char>('a' + (i * 7 + length) % 26);
    }
    file.getValues().emplace(name, value);
    expected += "value " + name + " : " + value + ";\n";
  }
  std::ostringstream out;
  uilSerializer().writeValues(out, file.getValues());
  EXPECT_EQ(expected, out.str());
}

TEST(uilSerializer, anOutputThatCannotBeWrittenIsAFailure) {
  uilFile file;
  file.getValues() = {{"k", "1"}};
  uilSerializer serializer;
  tempTree tree;
  // clang-format off
  const std::string unwritable[] = {
      tree.at("no/such/dir/out.uil"),  // cannot be opened
      "/dev/full",                     // opens, but no line gets written
  };
  // clang-format on
  for (const std::string& name : unwritable) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(serializer.serialize(velmoStringList{name}, file));
  }
  EXPECT_FALSE(serializer.serialize(velmoStringList{}, file));
}

}  // namespace
