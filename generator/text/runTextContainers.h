// The generator's containers of texts that its objects and files hold for
// the whole run: the controls of forms and groups and the value tables.
// Their entries are runTexts, so that a name costs its bytes in the run's
// text chunks and 8 bytes in its node, not a block of the C library; the
// nodes still come through the containers' adapter.
#ifndef FENDRO_GENERATOR_TEXT_RUNTEXTCONTAINERS_H_
#define FENDRO_GENERATOR_TEXT_RUNTEXTCONTAINERS_H_

#include <map>
#include <string_view>
#include <utility>

#include "adapters/calNodeAllocator.h"
#include "adapters/velmoContainers.h"
#include "generator/text/runText.h"

/// Byte-wise order of texts of any kind, so that a table is searched with a
/// view and never builds a text to look one up.
struct runTextOrder {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return a < b; }
};

/// A list of names (the controls of a form or group).
using runTextList = velmoList<runText>;

/// A value table: name to value text, ordered by name, one entry per name.
using runTextMap =
    std::map<runText, runText, runTextOrder, calNodeAllocator<std::pair<const runText, runText>>>;

#endif  // FENDRO_GENERATOR_TEXT_RUNTEXTCONTAINERS_H_
