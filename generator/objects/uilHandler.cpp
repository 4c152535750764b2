// The form handler's table.
#include "generator/objects/uilHandler.h"

namespace {

// The handler's values must stand on their own line: an assignment without
// ";" is an error here, never a look at the next line.
constexpr keyedField kHandlerFields[] = {
    {"handler_x", assignedValue},
    {"handler_y", assignedValue},
    {"handler_reference", quotedValue},
    {"handler_include", quotedValue},
    {"handler_id_start", assignedValue},
    {"handler_mnemonic", assignedValue},
    {"handler_title", quotedValue},
    {"handler_emulation_style", assignedValue},
    {"handler_emulation_order", assignedValue},
    {"handler_emulation_menu_name", assignedValue},
};
constexpr unsigned char kHandlerTested[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
static_assert(std::size(kHandlerTested) == uilHandler::kFieldCount);

}  // namespace

const objectTable uilHandler::kTable = {
    uilObjectKind::handler, kHandlerFields, kHandlerTested, nullptr, false, "handler_"};

void uilHandler::qualifyForHandler(const uilHandler&) {}
