// Recognising and rewriting the location lines of uil's messages.
#include "uilfront/uilMessages.h"

#include <charconv>

namespace {

// Turns the location line of a uil message from a place in the merged file into the original one.
// rewriteUilLine parses the line, has originalPlace look it up and formats the result; when either
// step yields nothing, the text comes back as it was. Parsing and formatting share the line and
// file prefixes, so the layout read is also the layout written.
constexpr std::string_view kLinePrefix = "\t\t line: ";
constexpr std::string_view kPositionPrefix = "  position: ";
constexpr std::string_view kFilePrefix = "  file: ";

/// Reads the decimal digits at the front of text into value.
bool takeNumber(std::string_view& text, long long& value) {
  const char* last = text.data() + text.size();
  auto [end, failure] = std::from_chars(text.data(), last, value);
  // from_chars accepts a minus sign, so "-5" is refused here. Empty text, a missing digit or a
  // value too large for long long fails as well, and text then stays uncut.
  if (failure != std::errc() || end == text.data() || text.front() == '-') {
    return false;
  }
  text.remove_prefix(end - text.data());
  return true;
}

}  // namespace

std::optional<uilLocation> parseLocationLine(std::string_view text) {
  if (!text.starts_with(kLinePrefix)) {
    return std::nullopt;
  }
  text.remove_prefix(kLinePrefix.size());
  uilLocation location;
  if (!takeNumber(text, location.line)) {
    return std::nullopt;
  }
  if (text.starts_with(kPositionPrefix)) {
    std::string_view rest = text.substr(kPositionPrefix.size());
    long long position = 0;
    if (!takeNumber(rest, position)) {
      return std::nullopt;
    }
    // From "  position: 12  file: a" this keeps "  position: 12" as printed, a view into the
    // caller's line, which must outlive the location.
    location.position = text.substr(0, text.size() - rest.size());
    text = rest;
  }
  if (!text.starts_with(kFilePrefix) || text.size() == kFilePrefix.size()) {
    return std::nullopt;
  }
  location.file = text.substr(kFilePrefix.size());
  return location;
}

std::string formatLocationLine(long long line, std::string_view position, std::string_view file) {
  std::string text(kLinePrefix);
  text += std::to_string(line);
  text += position;
  text += kFilePrefix;
  text += file;
  return text;
}

std::optional<sourceLocation> originalPlace(const uilLocation& location, const mergedFile& merged,
                                            long long& stretch) {
  stretch = 0;
  if (!merged.isMerged(location.file)) {
    return std::nullopt;
  }
  // uil's number becomes the file's own line first, because the map is looked up by file line.
  const filePlace place = merged.numbers.fileLine(location.line);
  std::optional<sourceLocation> source = merged.map.locate(place.line);
  if (source) {
    stretch = place.stretch;
  }
  return source;
}

std::string rewriteUilLine(std::string_view text, const mergedFile& merged) {
  const std::optional<uilLocation> location = parseLocationLine(text);
  if (!location) {
    return std::string(text);
  }
  long long stretch = 0;
  const std::optional<sourceLocation> source = originalPlace(*location, merged, stretch);
  if (!source) {
    return std::string(text);
  }
  return formatLocationLine(source->line, location->position, source->path);
}
