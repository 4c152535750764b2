// The writer: golden cases in testdata/ (input.uil read as a file, written
// without resolution, compared with expected.uil byte for byte), the
// thirteen-line form, and outputs that cannot be written.
#include "generator/writer/uilSerializer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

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
