// Reading a file in chunks: the chunks together are the file, each starts
// where a piece of the whole file starts, and a file that cannot be read
// again is held whole up to its bound.
#include "merge/pieceChunks.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <set>
#include <string>

#include "merge/lineRules.h"
#include "tests/support/tempTree.h"

namespace {

// Where the pieces of the whole text start.
std::set<std::size_t> pieceStarts(const std::string& text) {
  std::set<std::size_t> starts;
  for (std::size_t at = 0; at < text.size();) {
    starts.insert(at);
    at += nextPieceLength(text.data() + at, text.size() - at);
  }
  return starts;
}

std::string readInChunks(int descriptor, bool regular, std::string& starts) {
  std::vector<char> buffer;
  pieceChunks chunks(descriptor, regular, buffer);
  EXPECT_EQ(pieceChunks::status::ok, chunks.start());
  std::string all;
  for (bool more = true; more;) {
    starts += std::to_string(all.size()) + " ";
    all += chunks.chunk();
    EXPECT_EQ(pieceChunks::status::ok, chunks.next(more));
  }
  return all;
}

TEST(pieceChunks, chunksStartWherePiecesStart) {
  // Lines of every length around the piece size, and one line longer than
  // a chunk, so that chunk ends fall inside long lines and short ones.
  std::string text;
  for (int i = 0; text.size() < 3 * pieceChunks::kChunkBytes; ++i) {
    text += std::string(static_cast<std::size_t>(i % 300), 'a' + i % 26) + "\n";
  }
  text += std::string(pieceChunks::kChunkBytes + 1000, 'L') + "\nend";
  tempTree tree;
  tree.write("big.uil", text);
  int descriptor = open(tree.at("big.uil").c_str(), O_RDONLY);
  ASSERT_GE(descriptor, 0);
  std::string starts;
  EXPECT_TRUE(text == readInChunks(descriptor, true, starts));
  const std::set<std::size_t> pieces = pieceStarts(text);
  std::size_t count = 0;
  for (std::size_t at = 0, next; at < starts.size(); at = next + 1, ++count) {
    next = starts.find(' ', at);
    EXPECT_TRUE(pieces.count(std::stoul(starts.substr(at, next - at))))
        << starts.substr(at, next - at);
  }
  EXPECT_GT(count, 3u);
  // Read again from the start, the same chunks come.
  ASSERT_EQ(0, lseek(descriptor, 0, SEEK_SET));
  std::vector<char> buffer;
  pieceChunks again(descriptor, true, buffer);
  ASSERT_EQ(pieceChunks::status::ok, again.start());
  EXPECT_FALSE(again.whole());
  std::string first(again.chunk());
  bool more = true;
  while (more) {
    ASSERT_EQ(pieceChunks::status::ok, again.next(more));
  }
  ASSERT_EQ(pieceChunks::status::ok, again.rewind());
  EXPECT_TRUE(first == std::string(again.chunk()));
  close(descriptor);
}

TEST(pieceChunks, whatCannotBeReadAgainIsHeldWholeUpToItsBound) {
  int ends[2];
  ASSERT_EQ(0, pipe(ends));
  ASSERT_EQ(12, write(ends[1], "value a : 1;", 12));
  close(ends[1]);
  std::vector<char> buffer;
  pieceChunks piped(ends[0], false, buffer);
  ASSERT_EQ(pieceChunks::status::ok, piped.start());
  EXPECT_TRUE(piped.whole());
  EXPECT_EQ("value a : 1;", std::string(piped.chunk()));
  close(ends[0]);

  int zero = open("/dev/zero", O_RDONLY);
  ASSERT_GE(zero, 0);
  pieceChunks endless(zero, false, buffer);
  EXPECT_EQ(pieceChunks::status::tooLarge, endless.start());
  EXPECT_LE(buffer.size(), pieceChunks::kMaxUnseekableBytes + 1);
  close(zero);
}

}  // namespace
