// The steps of one generator run over the file tree.
#include "generator/morvexParser.h"

#include "adapters/velmoContainers.h"
#include "generator/reader/uilFile.h"
#include "generator/reader/uilNode.h"
#include "generator/resolve/longNames.h"
#include "generator/resolve/referenceResolver.h"
#include "generator/writer/uilSerializer.h"

// Each step hands the shared tree under root_ on, and this one must run first because it fills
// root_. Apart from hasHandlers, the later steps use root_ without a null check of their own. The
// leading "::" picks the free function; without it the name would mean the member itself.
void morvexParser::readSourceTree() {
  ::readSourceTree(source_, root_, how_);
}

bool morvexParser::hasHandlers() const {
  return root_ != nullptr && root_->getFile() != nullptr &&
         !root_->getFile()->getHandlers().empty();
}

void morvexParser::resolveObjects() {
  ::resolveObjects(root_);
}

void morvexParser::resolveHandlers() {
  ::resolveHandlers(root_);
}

void morvexParser::shortenLongNames() {
  ::shortenLongNames(*root_->getFile());
}

void morvexParser::sortIncludeLines() {
  // std::string compares byte-wise, a prefix before the longer text.
  velmoStringList& lines = root_->getFile()->getIncludeLines();
  // Sorting must come first, because unique drops only neighbouring repeats: b, a, b becomes a, b,
  // b and then a, b.
  lines.sort();
  lines.unique();
}

bool morvexParser::write(const std::optional<std::string>& outputName) {
  uilSerializer serializer;
  velmoStringList outputNames;
  // Without a given name, a sourceName_ of main.uil gives OUT_main.uil.
  outputNames.push_back(outputName ? *outputName : "OUT_" + sourceName_);
  return serializer.serialize(outputNames, *root_->getFile());
}

std::vector<std::string> morvexParser::writeTo(generatedText& text) {
  uilFile& file = *root_->getFile();
  text.writeTree(file);
  const velmoStringList& lines = file.getIncludeLines();
  return std::vector<std::string>(lines.begin(), lines.end());
}
