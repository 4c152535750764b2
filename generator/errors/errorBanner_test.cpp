// The error banner, compared whole, and the texts each error kind carries.
#include "generator/errors/errorBanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "generator/errors/uilException.h"

namespace {

// Goes through the overload that takes a stream, so the banner can be compared as a string without
// capturing standard output.
std::string bannerOf(const uilException& error) {
  std::ostringstream out;
  printGeneratorErrorBanner(error, out);
  return out.str();
}

// Spells the banner out apart from the code under test. The caller joins messageLine itself:
// message, one space, then detail.
std::string expectedBanner(const std::string& sourceLine, const std::string& messageLine) {
  return "\n"
         "!\n"
         "!     Fatal Errors Detected in UIL File !!\n"
         "!\n"
         "!     No Output UIL File is Generated !!\n"
         "!\n"
         "! Error Source : " +
         sourceLine +
         "\n"
         "! Error Message: " +
         messageLine +
         "\n"
         "!\n";
}

// All three parameters are strings, so a swapped order would still compile; distinct texts in each
// place make a mix-up show. The order is detail, message, source, unlike the banner, which prints
// the source first.
TEST(uilException, constructorTakesDetailMessageSource) {
  uilFileError file("the detail", "the message", "the source");
  uilTokenError token("d2", "m2", "s2");
  uilObjectError object("d3", "m3", "s3");
  const uilException* errors[] = {&file, &token, &object};
  // Rows follow the order of errors, columns the order of the constructor's parameters.
  const char* texts[][3] = {
      {"the detail", "the message", "the source"}, {"d2", "m2", "s2"}, {"d3", "m3", "s3"}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i][0], errors[i]->getDetail());
    EXPECT_EQ(texts[i][1], errors[i]->getMessage());
    EXPECT_EQ(texts[i][2], errors[i]->getSource());
  }
}

// Catching by reference keeps the thrown object's own type, which the two casts below tell apart
// from its sibling kinds.
TEST(uilException, thrownByValueCaughtByBaseReference) {
  try {
    throw uilTokenError("Colon :", "Can't find", "object okForm QarnForm");
  } catch (const uilException& e) {
    EXPECT_EQ("Can't find", e.getMessage());
    EXPECT_EQ("Colon :", e.getDetail());
    EXPECT_EQ("object okForm QarnForm", e.getSource());
    EXPECT_NE(nullptr, dynamic_cast<const uilTokenError*>(&e));
    EXPECT_EQ(nullptr, dynamic_cast<const uilFileError*>(&e));
  }
}

TEST(printGeneratorErrorBanner, writesTheNineLines) {
  // clang-format off
  struct bannerCase { const char* what; std::string banner; std::string expected; };
  // Each banner is formed while the table is built and kept as a string, so the temporary errors
  // need not outlive their row. In the last row the single space expected is the one between
  // message and detail; with the label's own space, the line ends in two.
  const bannerCase cases[] = {
      {"token error", bannerOf(uilTokenError("Colon :", "Can't find", "object okForm QarnForm")),
       expectedBanner("object okForm QarnForm", "Can't find Colon :")},
      {"file error shows the path twice", bannerOf(uilFileError("/src/a.uil", "Can't open", "/src/a.uil")),
       expectedBanner("/src/a.uil", "Can't open /src/a.uil")},
      {"object error", bannerOf(uilObjectError("mainForm", "Can't find object", "mainForm")),
       expectedBanner("mainForm", "Can't find object mainForm")},
      {"empty texts end after the label and in two spaces", bannerOf(uilObjectError("", "", "")),
       expectedBanner("", " ")},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.expected, c.banner);
  }
}

// Notes how many lines the stream it stands behind held at each flush.
class flushRecorder : public std::stringbuf {
 public:
  std::vector<long> linesAtFlush;

 protected:
  // Runs on each flush of the stream, as std::endl causes. It counts over the whole text so far,
  // so the entries are running totals.
  int sync() override {
    std::string text = str();
    linesAtFlush.push_back(std::count(text.begin(), text.end(), '\n'));
    return std::stringbuf::sync();
  }
};

TEST(printGeneratorErrorBanner, flushesAfterEachLine) {
  // Declared before the stream, which only points to it and must not outlive it.
  flushRecorder buffer;
  std::ostream out(&buffer);
  printGeneratorErrorBanner(uilTokenError(";", "Missing", "x"), out);
  // One flush right after each line gives 1 to 9; a single flush at the end would give just 9.
  EXPECT_EQ((std::vector<long>{1, 2, 3, 4, 5, 6, 7, 8, 9}), buffer.linesAtFlush);
}

TEST(printGeneratorErrorBanner, writesToStandardOutput) {
  testing::internal::CaptureStdout();
  printGeneratorErrorBanner(uilTokenError("Qarn", "Can't find", "object a : XmForm"));
  EXPECT_EQ(expectedBanner("object a : XmForm", "Can't find Qarn"),
            testing::internal::GetCapturedStdout());
}

}  // namespace
