#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "sheets/sheet_layout.h"
#include "shell/main_menu.h"
#include "tests/support/memory_terminal.h"
#include "tests/support/scripted_printer.h"
#include "tests/support/sheet_jobs.h"
#include "tests/support/test_contact.h"

namespace parchmentwardenry::testing {

// The operation that prints a sheet's layout.
inline std::function<void(PrinterPort&)> printing(SheetLayout layout) {
  return [layout](PrinterPort& port) { printLayout(port, layout); };
}

// What a print operation sends to a printer that takes every byte, from the left margin.
inline std::string cleanPrint(const std::function<void(PrinterPort&)>& print) {
  ScriptedPrinter printer;
  ScriptedBreakKey breakKey;
  PrinterPort port(printer, breakKey);
  print(port);
  return printer.received;
}

// What the whole program sends to a printer that takes every byte when the user chooses the job's
// sheet from the menu, declines to abort and gives the job's answers.
inline std::string printedByMenu(const SheetJob& job) {
  MemoryTerminal terminal;
  terminal.typeLine(std::string(1, job.letter));
  terminal.typeLine("n");
  for (const std::string& answer : job.answers) terminal.typeLine(answer);
  Console console(terminal);
  ScriptedPrinter printer;
  PrinterPort port(printer, terminal);
  MainMenu menu(console, port, testContact);
  try {
    menu.run();
  } catch (const ProgramEnd&) {
    // The keys ran out at the menu once the sheet had gone out.
  }
  return printer.received;
}

// The lines of printed bytes, each without its carriage return and line feed; what follows the
// last line end is left out.
inline std::vector<std::string> linesOf(std::string_view bytes) {
  std::vector<std::string> lines;
  for (std::size_t end; (end = bytes.find("\r\n")) != std::string_view::npos;) {
    lines.emplace_back(bytes.substr(0, end));
    bytes.remove_prefix(end + 2);
  }
  return lines;
}

}  // namespace parchmentwardenry::testing
