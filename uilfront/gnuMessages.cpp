// uil's messages in the form compilers print.
#include "uilfront/gnuMessages.h"

#include <cstdio>

namespace {

struct severityWord {
  std::string_view prefix;  // as uil begins the line
  std::string_view kind;    // as compilers name it
};

constexpr severityWord kSeverities[] = {
    {"Severe: ", "error"}, {"Error: ", "error"}, {"Warning: ", "warning"}, {"Info: ", "note"}};

const severityWord* severityOf(std::string_view text) {
  for (const severityWord& word : kSeverities) {
    if (text.starts_with(word.prefix)) {
      return &word;
    }
  }
  return nullptr;
}

// uil echoes the source line and a caret line under it, each after a tab.
bool isEchoLine(std::string_view text) {
  return text.starts_with('\t') && !text.starts_with("\t\t");
}

// The caret line: a tab, blanks, then "*" and nothing after it.
long long caretColumn(std::string_view text) {
  if (!isEchoLine(text) || text.size() < 2 || text.back() != '*') {
    return 0;
  }
  const std::string_view blanks = text.substr(1, text.size() - 2);
  if (blanks.find_first_not_of(' ') != std::string_view::npos) {
    return 0;
  }
  return static_cast<long long>(blanks.size()) + 1;
}

}  // namespace

bool gnuMessageFilter::couldBeMessage(std::string_view text) const {
  // A message is: a blank line, up to two echo lines, a severity line; only
  // the location line may follow the severity line.
  std::size_t echoes = 0;
  bool severity = false;
  for (const heldLine& held : held_) {
    echoes += isEchoLine(held.text) ? 1 : 0;
    severity = severity || severityOf(held.text) != nullptr;
  }
  if (severity) {
    return false;
  }
  if (text.empty()) {
    return held_.empty();
  }
  if (isEchoLine(text)) {
    return echoes < 2;
  }
  return severityOf(text) != nullptr;
}

std::string gnuMessageFilter::release() {
  std::string out;
  for (const heldLine& held : held_) {
    out += held.text;
    if (held.lineEnd) {
      out += '\n';
    }
  }
  held_.clear();
  return out;
}

std::string gnuMessageFilter::message(const uilLocation& location) {
  std::string path(location.file);
  long long line = location.line;
  long long stretch = 0;
  if (merged_ != nullptr) {
    if (std::optional<sourceLocation> source = originalPlace(location, *merged_, stretch)) {
      path = source->path;
      line = source->line;
    }
  }
  const heldLine& severityLine = held_.back();
  const severityWord& severity = *severityOf(severityLine.text);
  std::string_view source;
  long long column = 0;
  for (const heldLine& held : held_) {
    if (!isEchoLine(held.text)) {
      continue;
    }
    if (const long long caret = caretColumn(held.text); caret > 0) {
      column = caret;
    } else {
      source = std::string_view(held.text).substr(1);
    }
  }
  std::string out = path + ":" + std::to_string(line);
  if (column > 0) {
    out += ":" + std::to_string(column + stretch * uilLineNumbers::kStretchChars);
  }
  out += ": ";
  out += severity.kind;
  out += ": ";
  out += std::string_view(severityLine.text).substr(severity.prefix.size());
  out += '\n';
  if (!source.empty()) {
    // The source line and the caret under it, with the line number in a
    // margin, as compilers show them.
    std::string number = std::to_string(line);
    if (number.size() < 5) {
      number.insert(0, 5 - number.size(), ' ');
    }
    out += number + " | " + std::string(source) + "\n";
    if (column > 0) {
      out += std::string(number.size(), ' ') + " | " +
             std::string(static_cast<std::size_t>(column - 1), ' ') + "^\n";
    }
  }
  held_.clear();
  return out;
}

std::string gnuMessageFilter::line(std::string_view text, bool lineEnd) {
  if (const std::optional<uilLocation> location = parseLocationLine(text)) {
    if (!held_.empty() && severityOf(held_.back().text) != nullptr) {
      return message(*location);
    }
    std::string out = release();
    out += merged_ != nullptr ? rewriteUilLine(text, *merged_) : std::string(text);
    if (lineEnd) {
      out += '\n';
    }
    return out;
  }
  std::string out;
  if (!couldBeMessage(text)) {
    out = release();
    if (!couldBeMessage(text)) {
      out += text;
      if (lineEnd) {
        out += '\n';
      }
      return out;
    }
  }
  held_.push_back({std::string(text), lineEnd});
  return out;
}
