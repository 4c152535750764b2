// Reading the file tree from files on disk: its shape and order, the "$"
// rule, the errors that name a path, and the guards against cycles and
// runaway nesting.
#include "generator/reader/sourceReader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/includePath.h"
#include "generator/errors/missingSource.h"
#include "generator/errors/uilException.h"
#include "generator/reader/uilFile.h"
#include "tests/support/tempTree.h"

namespace {

// A source with a title form and one handler per reference.
std::string sourceWithHandlers(const std::vector<std::pair<std::string, std::string>>& handlers) {
  std::string text = "object f : QarnForm\n{\narguments\n{\n}\ncontrols\n{\n}\n};\n";
  for (const auto& [name, reference] : handlers) {
    text += "object " + name + " : QarnFormHandler\n{\narguments\n{\nhandler_title = \"f\";\n" +
            "handler_reference = \"" + reference + "\";\n}\n};\n";
  }
  return text;
}

// Makes the tree's directory the working directory, so that the tests can use bare file names as
// references and see them again in the reported paths. It must be declared after its tempTree: it
// is then destroyed first, and the old directory is restored while the tree object still exists.
class inTree {
 public:
  explicit inTree(const tempTree& tree) : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(tree.path());
  }
  ~inTree() { std::filesystem::current_path(previous_); }

 private:
  std::filesystem::path previous_;
};

// Owns a root node and releases the whole tree, as the parser does.
struct treeRoot {
  uilNode* root = new uilNode();
  // Runs also when a reading throws, with the tree only partly built. deleteSubtree() keeps the
  // node it is given, so the root needs a delete of its own.
  ~treeRoot() {
    deleteSubtree(root);
    delete root;
  }
};

// Hands out a copy of the file error that body throws, so that it can be examined after the
// handler ends. An exception of another type passes through. When nothing is thrown the failure is
// recorded and an empty error returned, so the caller's comparisons still run.
template <class F>
uilFileError fileErrorOf(F&& body) {
  try {
    body();
  } catch (const uilFileError& error) {
    return error;
  }
  ADD_FAILURE() << "no file error";
  return uilFileError("", "", "");
}

TEST(readFileTree, buildsTheTreeDepthFirstInHandlerOrder) {
  tempTree tree;
  tree.write("main.uil", sourceWithHandlers({{"h1", "a.uil"}, {"h2", "b.uil"}}));
  tree.write("a.uil", sourceWithHandlers({{"h3", "c.uil"}}));
  tree.write("b.uil", "value from_b : 1;\n");
  tree.write("c.uil", "value from_c : 1;\n");
  inTree here(tree);

  treeRoot top;
  // The empty braces make a treeReading without include directories or observer, so the names are
  // found from the working directory.
  readFileTree("main.uil", top.root, "", {});
  ASSERT_NE(nullptr, top.root->getFile());
  EXPECT_EQ("", top.root->getFile()->getName());
  ASSERT_TRUE(top.root->hasChildren());
  ASSERT_EQ(2u, top.root->getChildren()->size());
  uilNode* first = top.root->getChildren()->front();
  uilNode* second = top.root->getChildren()->back();
  EXPECT_EQ(top.root, first->getParent());
  EXPECT_EQ("h1", first->getFile()->getName());
  EXPECT_EQ("h2", second->getFile()->getName());
  EXPECT_EQ(1u, second->getFile()->getValues().count("from_b"));
  EXPECT_FALSE(second->hasChildren());
  // b.uil names no handlers, so its node never got a children list; the question for the end must
  // still be answered with a default iterator.
  EXPECT_TRUE(second->isChildrenEnd({}));
  ASSERT_TRUE(first->hasChildren());
  uilNode* grandchild = first->getChildren()->front();
  EXPECT_EQ("h3", grandchild->getFile()->getName());
  EXPECT_EQ(1u, grandchild->getFile()->getValues().count("from_c"));
}

TEST(readFileTree, tellsTheObserverEachFileAsNamedWithItsDepthAndHandler) {
  tempTree tree;
  tree.write("main.uil", sourceWithHandlers({{"h1", "$FORMS_DIR/a.uil"}, {"h2", "b.uil"}}));
  tree.write("a.uil", sourceWithHandlers({{"h3", "sub:c.uil"}}));
  tree.write("b.uil", "value from_b : 1;\n");
  tree.write("sub/c.uil", "value from_c : 1;\n");
  inTree here(tree);

  std::vector<std::string> visits;
  treeRoot top;
  treeReading how;
  // A sourceVisit holds references to the reader's own strings, which need not outlive the call,
  // so the observer builds its text at once.
  how.observer = [&](const sourceVisit& visit) {
    visits.push_back(std::to_string(visit.depth) + " " + visit.reference + " " + visit.path + " [" +
                     visit.handler + "]");
  };
  readFileTree("main.uil", top.root, "", how);
  // The depths run 0, 1, 2, 1 because everything below h1 is read before h2. The reference is
  // given uncut while the path shows what was found: "$FORMS_DIR/a.uil" has 16 characters, so up
  // to 8 are kept behind the "/", enough for the whole of "a.uil".
  EXPECT_EQ((std::vector<std::string>{"0 main.uil main.uil []", "1 $FORMS_DIR/a.uil a.uil [h1]",
                                      "2 sub:c.uil sub/c.uil [h3]", "1 b.uil b.uil [h2]"}),
            visits);
}

// The reader returns before makeChildren() when a file has no handler references, so the list is
// null and not merely empty.
TEST(readFileTree, aFileWithoutHandlersHasNoChildrenList) {
  tempTree tree;
  tree.write("main.uil", "object f : QarnForm\n");
  inTree here(tree);
  treeRoot top;
  readFileTree("main.uil", top.root, "", {});
  EXPECT_FALSE(top.root->hasChildren());
  EXPECT_EQ(nullptr, top.root->getChildren());
}

// Both b.uil and c.uil are empty, but c.uil lies below h1 and is reached first. The reader's error
// for an empty source carries no path; readFileAt() puts the path in as both source and detail.
TEST(readFileTree, theFirstFailingFileInDepthFirstOrderIsReported) {
  tempTree tree;
  tree.write("main.uil", sourceWithHandlers({{"h1", "a.uil"}, {"h2", "b.uil"}}));
  tree.write("a.uil", sourceWithHandlers({{"h3", "c.uil"}}));
  tree.write("b.uil", "");
  tree.write("c.uil", "");
  inTree here(tree);

  treeRoot top;
  uilFileError error = fileErrorOf([&] { readFileTree("main.uil", top.root, "", {}); });
  EXPECT_EQ("Empty file: ", error.getMessage());
  EXPECT_EQ("c.uil", error.getSource());
  EXPECT_EQ("c.uil", error.getDetail());
  // The tree stays as far as it was built: the failing node has no file.
  uilNode* first = top.root->getChildren()->front();
  ASSERT_EQ(1u, first->getChildren()->size());
  // A node is appended before its file is read, and the file is attached only after it has been
  // parsed, so a failure leaves the node with a null file.
  EXPECT_EQ(nullptr, first->getChildren()->front()->getFile());
  // The error leaves the loop over main.uil's handlers during h1, so no node was made for h2.
  EXPECT_EQ(1u, top.root->getChildren()->size());
}

TEST(readFileTree, aHandlerFileReachedAgainIsRefused) {
  // clang-format off
  struct cycleCase { const char* what; const char* mainRef; const char* aRef; const char* path; };
  // In the second case the chain holds main.uil and a.uil when "./a.uil" is opened. The path text
  // differs, but device and inode are the same, so it is refused. The error names the path by
  // which the file was reached again, not the first one.
  const cycleCase cases[] = {
      {"a file naming itself",                "a.uil", "a.uil",   "a.uil"},
      {"the same file by another path",       "a.uil", "./a.uil", "./a.uil"},
      {"the top-level source through a file", "a.uil", "main.uil", "main.uil"},
  };
  // clang-format on
  for (const cycleCase& c : cases) {
    SCOPED_TRACE(c.what);
    tempTree tree;
    tree.write("main.uil", sourceWithHandlers({{"h1", c.mainRef}}));
    tree.write("a.uil", sourceWithHandlers({{"h2", c.aRef}}));
    inTree here(tree);
    treeRoot top;
    uilFileError error = fileErrorOf([&] { readFileTree("main.uil", top.root, "", {}); });
    EXPECT_EQ("Cyclic handler reference:", error.getMessage());
    EXPECT_EQ(c.path, error.getSource());
    EXPECT_EQ(c.path, error.getDetail());
  }
}

TEST(readFileTree, aFileSharedBySiblingsIsNoCycle) {
  tempTree tree;
  tree.write("main.uil", sourceWithHandlers({{"h1", "a.uil"}, {"h2", "a.uil"}}));
  tree.write("a.uil", "value x : 1;\n");
  inTree here(tree);
  treeRoot top;
  readFileTree("main.uil", top.root, "", {});
  EXPECT_EQ(2u, top.root->getChildren()->size());
}

// A chain of handler files f0 -> f1 -> ... -> f<count-1>.
void writeChain(const tempTree& tree, int count) {
  // The last file names no handler and ends the chain, so count files reach depths 0 to count - 1.
  for (int i = 0; i < count; ++i) {
    std::string name = "f" + std::to_string(i) + ".uil";
    if (i + 1 < count) {
      tree.write(name, sourceWithHandlers(
                           {{"h" + std::to_string(i), "f" + std::to_string(i + 1) + ".uil"}}));
    } else {
      tree.write(name, "value last : 1;\n");
    }
  }
}

// With 200 files the deepest, f199.uil, is checked with 199 files above it and passes. With 201
// files f200.uil has 200 above it, which equals kMaxHandlerDepth, and is refused before its text
// is parsed.
TEST(readFileTree, nestingIsLimitedTo200Levels) {
  {
    tempTree tree;
    writeChain(tree, static_cast<int>(kMaxHandlerDepth));
    inTree here(tree);
    treeRoot top;
    EXPECT_NO_THROW(readFileTree("f0.uil", top.root, "", {}));
  }
  {
    tempTree tree;
    writeChain(tree, static_cast<int>(kMaxHandlerDepth) + 1);
    inTree here(tree);
    treeRoot top;
    uilFileError error = fileErrorOf([&] { readFileTree("f0.uil", top.root, "", {}); });
    EXPECT_EQ("Handler files nested too deeply:", error.getMessage());
    EXPECT_EQ("f200.uil", error.getDetail());
  }
}

TEST(readFileTree, referencesAreSearchedUnderIncludeDirectories) {
  tempTree tree;
  tree.write("main.uil", sourceWithHandlers({{"h1", "$FORMS_DIR/form.uil"}}));
  tree.write("lib/form.uil", "value in_lib : 1;\n");
  inTree here(tree);
  treeRoot top;
  // The braces give the directory "lib" and an empty observer. The reference has 19 characters, so
  // up to 11 are kept behind the "/" and "form.uil" stays whole; it exists only under lib.
  readFileTree("main.uil", top.root, "", {{"lib"}, nullptr});
  ASSERT_TRUE(top.root->hasChildren());
  EXPECT_EQ(1u, top.root->getChildren()->front()->getFile()->getValues().count("in_lib"));
}

TEST(readFileTree, aReferenceFoundNowhereStopsTheReading) {
  tempTree tree;
  tree.write("main.uil", sourceWithHandlers({{"h1", "$DIR/absent.uil"}}));
  inTree here(tree);
  treeRoot top;
  try {
    readFileTree("main.uil", top.root, "", {});
    ADD_FAILURE() << "no error";
  } catch (const uilMissingSource& missing) {
    // "$DIR/absent.uil" has 15 characters, so 7 are kept behind the "/". The error carries this
    // cut name, the one searched for, and not the reference.
    EXPECT_EQ("absent.", missing.name());  // the name the "$" rule cuts
  }
}

TEST(sourceSearchName, dollarRule) {
  // clang-format off
  struct nameCase { const char* reference; const char* name; };
  // The length that loses 8 is that of the whole reference, variable included, so a long variable
  // name leaves the file name whole: "$FORMS_DIR/main.uil" has 19 characters and allows 11, while
  // "$D/main.uil" has 11 and allows 3. Without a "$" nothing is cut.
  const nameCase cases[] = {
      {"forms.uil",              "forms.uil"},
      {"$FORMS_DIR/main.uil",    "main.uil"},
      // at most length - 8 characters behind the "/"
      {"$D/main.uil",            "mai"},
      {"$X/abcdefgh.uil",        "abcdefg"},
      // no "/" behind the "$": the cut starts at the beginning
      {"ab$cdefghij",            "ab$"},
      // shorter than 8: to the end
      {"$a/b.u",                 "b.u"},
      {"x/$y",                   "x/$y"},
      // only a "/" at or after the "$" counts
      {"dir/$V/sub/form.uil",    "sub/form.ui"},
      {"$12345678",              "$"},
      {"",                       ""},
  };
  // clang-format on
  for (const nameCase& c : cases) {
    SCOPED_TRACE(c.reference);
    EXPECT_EQ(c.name, sourceSearchName(c.reference));
  }
}

TEST(deleteSubtree, deletesEveryNodeBelowAndKeepsTheNode) {
  uilNode parent;
  uilNode* node = new uilNode();
  // The parent is set on one side only: node is not in parent's list, so it can be deleted by
  // itself, and the link is there to show that it gets cleared.
  node->setParent(&parent);
  node->setFile(new uilFile());
  node->makeChildren();
  // Two levels are built below node, so the deletion has to go down through each child before it
  // deletes that child.
  for (int i = 0; i < 3; ++i) {
    uilNode* child = new uilNode();
    child->setFile(new uilFile());
    child->setParent(node);
    child->makeChildren();
    uilNode* grandchild = new uilNode();
    grandchild->setParent(child);
    child->appendChild(grandchild);
    node->appendChild(child);
  }
  deleteSubtree(node);
  // The list itself stays, emptied: hasChildren() is still true although no child is left.
  EXPECT_TRUE(node->hasChildren());
  EXPECT_TRUE(node->getChildren()->empty());
  EXPECT_EQ(nullptr, node->getParent());
  EXPECT_NE(nullptr, node->getFile());
  delete node;  // the sanitizers report any node left behind
}

}  // namespace

// The place an error is about: the statement line of a token error, the
// handler statement of a handler file that cannot be found or read.
TEST(readFileTree, errorsNameTheFileAndLineTheyAreAbout) {
  struct locatedCase {
    const char* title;
    std::vector<std::pair<std::string, std::string>> files;  // main.uil first
    std::string path;
    long line;
  };
  const std::string handlerAt9 = sourceWithHandlers({{"h1", "sub.uil"}});
  // A token error gets its place in the file where it arises, and the levels above leave a
  // location that is already set. An empty or absent handler file gets none there, so the file
  // above adds its own path and the line of the handler statement.
  const std::vector<locatedCase> cases = {
      {"token error in the top file",
       {{"main.uil", "value a : 1;\nobject f QarnForm\n"}},
       "main.uil",
       2},
      {"token error in a handler file",
       {{"main.uil", handlerAt9}, {"sub.uil", "\n\n\nobject g QarnForm\n"}},
       "sub.uil",
       4},
      {"empty handler file", {{"main.uil", handlerAt9}, {"sub.uil", ""}}, "main.uil", 10},
      {"handler file found nowhere", {{"main.uil", handlerAt9}}, "main.uil", 10},
  };
  for (const locatedCase& c : cases) {
    SCOPED_TRACE(c.title);
    tempTree tree;
    for (const auto& [name, text] : c.files) {
      tree.write(name, text);
    }
    inTree here(tree);
    treeRoot top;
    // The location belongs to the error, which ends with its handler, so it is copied out. It
    // stays empty when the error had none, which the assertion below tells apart from a wrong
    // place.
    std::optional<uilErrorLocation> location;
    try {
      readFileTree("main.uil", top.root, "", {});
      ADD_FAILURE() << "no error";
    } catch (const uilException& error) {
      if (error.getLocation() != nullptr)
        location = *error.getLocation();
    } catch (const uilMissingSource& missing) {
      if (missing.getLocation() != nullptr)
        location = *missing.getLocation();
    }
    // Must be an ASSERT: the lines below read through the optional, which needs a value.
    ASSERT_TRUE(location.has_value());
    EXPECT_EQ(c.path, location->path);
    EXPECT_EQ(c.line, location->line);
  }
}
