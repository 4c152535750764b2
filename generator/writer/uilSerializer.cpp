// The generated UIL, line by line. The file is private to the run and is read
// only after it is closed, so nothing is gained by flushing lines one by one:
// the text goes out in large blocks, and the close writes the rest.
#include "generator/writer/uilSerializer.h"

#include <fstream>
#include <string>
#include <vector>

namespace {

// One write per this many bytes of generated text.
constexpr std::size_t kOutputBlockBytes = 1 << 20;

constexpr const char* kIndent8 = "        ";
constexpr const char* kIndent12 = "            ";

void writeLine(std::ostream& out, const std::string& text) {
  out << text << '\n';
}

void writeLine(std::ostream& out, const char* indent, const std::string& text) {
  out << indent << text << '\n';
}

// "key=value;" at 12 blanks, only when the value was given.
void writeSetAttribute(std::ostream& out, const char* key, const std::string& value) {
  if (!value.empty()) {
    out << kIndent12 << key << "=" << value << ";\n";
  }
}

void writeHeader(std::ostream& out, uilObject& object) {
  out << "object " << object.getName() << ":user_defined procedure " << object.getClassName()
      << '\n';
}

void writeArgumentLines(std::ostream& out, uilObject& object) {
  if (const velmoStringList* lines = object.getArgumentLines()) {
    for (const std::string& line : *lines) {
      writeLine(out, kIndent12, line);
    }
  }
}

void writeControls(std::ostream& out, uilObject& object) {
  writeLine(out, kIndent8, "controls");
  writeLine(out, kIndent12, "{");
  if (const velmoStringList* controls = object.getControls()) {
    for (const std::string& control : *controls) {
      out << kIndent12 << "user_defined " << control << ";\n";
    }
  }
  writeLine(out, kIndent12, "};");
}

void openArguments(std::ostream& out) {
  writeLine(out, kIndent8, "{");
  writeLine(out, kIndent8, "arguments");
  writeLine(out, kIndent12, "{");
}

}  // namespace

bool uilSerializer::serialize(const velmoStringList& outputNames, uilFile& file) {
  if (outputNames.empty()) {
    return false;
  }
  // The block must be in place before the file is opened to be used at all.
  std::vector<char> block(kOutputBlockBytes);
  std::ofstream out;
  out.rdbuf()->pubsetbuf(block.data(), static_cast<std::streamsize>(block.size()));
  out.open(outputNames.front(), std::ios::out | std::ios::trunc);
  if (!out.is_open()) {
    return false;
  }
  writeValues(out, file.getValues());
  for (const std::string& line : file.getStringTableLines()) {
    writeLine(out, line);
  }
  writeObjects(out, file.getObjects());
  for (const std::string& line : file.getIncludeLines()) {
    writeLine(out, line);
  }
  out.close();
  return !out.fail();
}

void uilSerializer::writeValues(std::ostream& out, const velmoTextMap& values) {
  for (auto entry = values.rbegin(); entry != values.rend(); ++entry) {
    out << "value " << entry->first << " : " << entry->second << ";\n";
  }
}

void uilSerializer::writeObjects(std::ostream& out, uilObjectList& objects) {
  writeLine(out, "!");
  writeLine(out, "!");
  for (uilObject* object : objects) {
    std::string className = object->getClassName();
    if (className == "QarnFormHandler") {
      continue;
    }
    if (className == "QarnForm") {
      if (auto form = dynamic_cast<uilForm*>(object)) {
        writeForm(out, *form);
      }
    } else if (className == "QarnGroup") {
      if (auto group = dynamic_cast<uilGroup*>(object)) {
        writeGroup(out, *group);
      }
    } else if (auto atom = dynamic_cast<uilAtom*>(object)) {
      writeAtom(out, *atom);
    }
  }
}

void uilSerializer::writeForm(std::ostream& out, uilForm& form) {
  writeHeader(out, form);
  openArguments(out);
  writeSetAttribute(out, "form_x", form.getX());
  writeSetAttribute(out, "form_y", form.getY());
  writeSetAttribute(out, "form_emulation_style", form.getEmulationStyle());
  writeArgumentLines(out, form);
  writeLine(out, kIndent12, "};");
  writeControls(out, form);
  writeLine(out, kIndent8, "};");
}

void uilSerializer::writeGroup(std::ostream& out, uilGroup& group) {
  writeHeader(out, group);
  openArguments(out);
  writeSetAttribute(out, "group_emulation_menu_name", group.getEmulationMenuName());
  writeSetAttribute(out, "group_mnemonic", group.getMnemonic());
  writeSetAttribute(out, "group_emulation_style", group.getEmulationStyle());
  writeSetAttribute(out, "group_emulation_order", group.getEmulationOrder());
  writeArgumentLines(out, group);
  writeLine(out, kIndent12, "};");
  writeControls(out, group);
  writeLine(out, kIndent8, "};");
}

void uilSerializer::writeAtom(std::ostream& out, uilAtom& atom) {
  writeHeader(out, atom);
  openArguments(out);
  writeSetAttribute(out, "atom_x", atom.getX());
  writeSetAttribute(out, "atom_y", atom.getY());
  writeSetAttribute(out, "atom_id", atom.getId());
  writeSetAttribute(out, "atom_mnemonic", atom.getMnemonic());
  writeSetAttribute(out, "atom_help", atom.getHelp());
  writeSetAttribute(out, "atom_emulation_order", atom.getEmulationOrder());
  writeArgumentLines(out, atom);
  writeLine(out, kIndent12, "};");
  writeLine(out, kIndent8, "};");
}
