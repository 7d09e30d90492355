#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string_view>

#include "console/console.h"
#include "console/printer_port.h"
#include "shell/sheet_kind.h"

namespace parchmentwardenry {

// What prints one sheet, its questions answered.
using SheetPrinting = std::function<void(PrinterPort&)>;

// One sheet as the menu offers it and as its print job runs.
struct SheetEntry {
  SheetKind kind;
  char letter;  // the menu's, upper case
  std::string_view menuText;
  std::string_view jobName;  // what a print queue calls the job
  std::string_view confirmation;
  int answerColumn;  // of the confirmation's answer, on row 1
  std::optional<std::string_view> notice;
  // Asks the sheet's questions, where it has any, and gives its printing.
  SheetPrinting (*ask)(Console&);
};

// Every sheet, in the menu's order.
std::span<const SheetEntry> sheetTable();
const SheetEntry& sheetEntry(SheetKind kind);

}  // namespace parchmentwardenry
