// Run texts: each owns its bytes, inside and outside a run.
#include "generator/text/runText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "adapters/calRunArena.h"
#include "adapters/velmoContainers.h"

namespace {

// What every case checks, in a run's arena and without one.
void checkOwnership() {
  runText name("atom_with_a_long_descriptive_name_000");
  runText copy(name);
  EXPECT_NE(name.data(), copy.data());  // a copy has bytes of its own
  name = "x";
  EXPECT_EQ("atom_with_a_long_descriptive_name_000", copy.view());
  EXPECT_EQ("x", name.view());

  // A part of the text itself: the new bytes are made before the old go.
  copy = copy.view().substr(5, 4);
  EXPECT_EQ("with", copy.view());
  copy = copy;
  EXPECT_EQ("with", copy.view());

  runText moved(std::move(copy));
  EXPECT_EQ("with", moved.view());
  EXPECT_TRUE(copy.empty());  // NOLINT(bugprone-use-after-move): moved from is empty

  runText none;
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(0u, none.size());
  EXPECT_EQ("", none.str());
  EXPECT_EQ("h_x+5", runText::joined({"h", "_", none, name, "+", "5"}).view());
  EXPECT_TRUE(runText::joined({none, ""}).empty());
  EXPECT_TRUE(runText(std::string_view()).empty());
}

// Inserting: the parts go in at the position, in the text's own bytes
// when its block (a word of header and the text, rounded up to 8, made
// without room asked for) has room for the new length, otherwise in new
// bytes.
void checkInsert() {
  struct insertCase {
    const char* text;
    std::size_t position;
    const char* a;
    const char* b;
    const char* result;
    bool sameBytes;
  };
  const insertCase cases[] = {
      {"218", 3, "+", "5", "218+5", false},     // a block of 8, then of 16
      {"218+5", 5, "+", "0", "218+5+0", true},  // 16 both
      {"k_id", 0, "h1", "_", "h1_k_id", false},
      {"k_identifier_for_atom_number_003", 0, "h", "_", "h_k_identifier_for_atom_number_003", true},
      {"see k_id.", 4, "h1", "_", "see h1_k_id.", true},
      {"press k_id", 6, "h1", "_", "press h1_k_id", false},
      {"name", 2, "", "", "name", true},
      {"", 0, "h1", "_", "h1_", false},
      {"abc", 0, "", "xyz", "xyzabc", false},
      {"atom_with_a_long_descriptive_name_000", 0, "handler_00093", "_",
       "handler_00093_atom_with_a_long_descriptive_name_000", false},
  };
  for (const insertCase& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(c.position));
    runText text(c.text);
    runText other(c.text);
    const char* before = text.data();
    text.insert(c.position, c.a, c.b);
    EXPECT_EQ(c.result, text.view());
    EXPECT_EQ(std::string_view(c.result).size(), text.size());
    EXPECT_EQ(c.sameBytes, before == text.data());
    EXPECT_EQ(c.text, other.view());  // another text's bytes stay as they were
  }
}

TEST(runText, ownsItsBytesOutsideARun) {
  checkOwnership();
  checkInsert();
}

TEST(runText, ownsItsBytesInARun) {
  velmoStringList configure;  // the first adapter configures the allocator
  calRunArena arena;
  checkOwnership();
  checkInsert();
}

// A text changes in its own block while the new text fits, as a string
// does in its buffer, and moves to a larger one when it does not.
TEST(runText, growsAndShrinksInPlaceWithinItsRoom) {
  for (bool inRun : {false, true}) {
    SCOPED_TRACE(inRun ? "in a run" : "outside a run");
    velmoStringList configure;
    std::optional<calRunArena> arena;
    if (inRun) {
      arena.emplace();
    }
    runText name = runText::withRoom("label", 20);
    const char* block = name.data();
    name.insert(0, "h2", "_");
    name.insert(0, "handler1", "_");
    EXPECT_EQ("handler1_h2_label", name.view());
    EXPECT_EQ(block, name.data());  // 17 bytes in a room of at least 25
    name.insert(name.size(), "_and_a_much_longer_tail");
    EXPECT_EQ("handler1_h2_label_and_a_much_longer_tail", name.view());
    EXPECT_NE(block, name.data());

    const char* longer = name.data();
    name = "short";
    EXPECT_EQ("short", name.view());
    EXPECT_EQ(longer, name.data());  // a shorter text keeps the block
    name.insert(2, "--");
    EXPECT_EQ("sh--ort", name.view());

    runText empty;
    empty.insert(0, "a", "b");
    EXPECT_EQ("ab", empty.view());
    {
      const growthRoom room(30);
      runText grown = runText::growing("x");
      const char* at = grown.data();
      grown.insert(0, "twenty_nine_more_bytes_in_fr", "_");
      EXPECT_EQ(at, grown.data());
    }
    EXPECT_EQ(0u, growthRoom::current());

    // Past the lengths and rooms of the short header: the long one.
    runText large = runText::withRoom(std::string(40000, 'b'), 100000);
    const char* largeBlock = large.data();
    large.insert(0, "p", "_");
    EXPECT_EQ(largeBlock, large.data());
    EXPECT_EQ(40002u, large.size());
    EXPECT_EQ("p_bb", large.view().substr(0, 4));
    large = "tiny";
    EXPECT_EQ(largeBlock, large.data());
    EXPECT_EQ("tiny", large.view());
    runText edge(std::string(0x7FFF, 'e'));
    edge.insert(edge.size(), "f");
    EXPECT_EQ(0x8000u, edge.size());
    EXPECT_EQ('f', edge[0x7FFF]);
    EXPECT_EQ('e', edge[0]);
    // A short header with room for a text too long for its length bits.
    runText roomy = runText::withRoom("x", 0xFFF0);
    roomy = std::string(0x8000, 'r');
    EXPECT_EQ(0x8000u, roomy.size());
    EXPECT_EQ(std::string(0x8000, 'r'), roomy.view());
  }
}

}  // namespace
