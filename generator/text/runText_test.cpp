// Run texts: each owns its bytes, inside and outside a run.
#include "generator/text/runText.h"

#include <gtest/gtest.h>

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

  // A text no longer than the one held is written over its bytes, a part
  // of the text itself included; a longer one takes new bytes.
  const char* bytes = copy.data();
  copy = "atom_with_a_long_des_name_000";
  EXPECT_EQ(bytes, copy.data());
  EXPECT_EQ("atom_with_a_long_des_name_000", copy.view());
  copy = copy.view().substr(5, 4);
  EXPECT_EQ(bytes, copy.data());
  EXPECT_EQ("with", copy.view());
  copy = copy;
  EXPECT_EQ("with", copy.view());

  runText longer(copy);
  longer = "a text longer than four";
  EXPECT_EQ("a text longer than four", longer.view());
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

  const char* before = moved.data();
  moved.renew();
  EXPECT_NE(before, moved.data());
  EXPECT_EQ("with", moved.view());
}

TEST(runText, ownsItsBytesOutsideARun) {
  checkOwnership();
}

TEST(runText, ownsItsBytesInARunAndMovesToFreshChunks) {
  velmoStringList configure;  // the first adapter configures the allocator
  calRunArena arena;
  checkOwnership();
  runText kept("k_identifier_for_atom_number_000");
  arena.startNewTexts();
  arena.beginMovingOldTexts();
  ASSERT_TRUE(arena.holdsOldText(kept.data()));
  kept.renew();
  EXPECT_FALSE(arena.holdsOldText(kept.data()));
  arena.dropOldTexts();  // the bytes kept had before are gone now
  EXPECT_EQ("k_identifier_for_atom_number_000", kept.view());
}

}  // namespace
