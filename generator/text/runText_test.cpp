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

TEST(runText, ownsItsBytesOutsideARun) {
  checkOwnership();
}

TEST(runText, ownsItsBytesInARun) {
  velmoStringList configure;  // the first adapter configures the allocator
  calRunArena arena;
  checkOwnership();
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
  }
}

}  // namespace
