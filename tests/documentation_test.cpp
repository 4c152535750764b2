// The messages the README's tables list and those fendro(1) describes are
// the same list: a message added to one and not the other fails here.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "tests/support/tempTree.h"

namespace {

/// The first cell of every row of the README's message tables (those whose
/// header is "| message | cause |"), without its backquotes.
std::set<std::string> readmeMessages(std::string_view text) {
  std::set<std::string> messages;
  bool inTable = false;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = text.substr(start, end - start);
    if (line == "| message | cause |") {
      inTable = true;
      continue;
    }
    if (!line.starts_with('|')) {
      inTable = false;
      continue;
    }
    if (inTable && line.starts_with("| `")) {
      const std::size_t close = line.find("` |");
      if (close != std::string_view::npos) {
        messages.emplace(line.substr(3, close - 3));
      }
    }
  }
  return messages;
}

/// The term of every entry of the man page's DIAGNOSTICS section (the .B
/// line after .TP or .TQ), with the roff escapes undone.
std::set<std::string> manPageMessages(std::string_view text) {
  std::set<std::string> messages;
  bool inSection = false;
  bool termNext = false;
  for (std::size_t start = 0, end; start < text.size(); start = end + 1) {
    end = text.find('\n', start);
    if (end == std::string_view::npos) {
      end = text.size();
    }
    const std::string_view line = text.substr(start, end - start);
    if (line.starts_with(".SH ")) {
      inSection = line == ".SH DIAGNOSTICS";
      continue;
    }
    if (!inSection) {
      continue;
    }
    if (line == ".TP" || line == ".TQ") {
      termNext = true;
      continue;
    }
    if (termNext && line.starts_with(".B ")) {
      std::string term;
      for (std::size_t i = 3; i < line.size(); ++i) {
        if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == '-') {
          term += '-';
          ++i;
        } else if (line[i] == '\\' && i + 1 < line.size() && line[i + 1] == 'e') {
          term += '\\';
          ++i;
        } else {
          term += line[i];
        }
      }
      messages.insert(term);
    }
    termNext = false;
  }
  return messages;
}

TEST(documentation, theReadmesMessageTablesAndTheManPageListTheSameMessages) {
  const std::set<std::string> readme =
      readmeMessages(readWholeFile(FENDRO_SOURCE_DIR "/README.md"));
  const std::set<std::string> man =
      manPageMessages(readWholeFile(FENDRO_SOURCE_DIR "/docs/fendro.1"));
  ASSERT_GE(readme.size(), 20u);  // the tables were found
  for (const std::string& message : readme) {
    EXPECT_TRUE(man.count(message)) << "in the README's tables, not in fendro(1): " << message;
  }
  for (const std::string& message : man) {
    EXPECT_TRUE(readme.count(message)) << "in fendro(1), not in the README's tables: " << message;
  }
}

}  // namespace
