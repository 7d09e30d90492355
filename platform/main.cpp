#include <chrono>
#include <cstdio>
#include <exception>

#include "console/console.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "platform/build_settings.h"
#include "platform/printer_destination.h"
#include "platform/unix_terminal.h"
#include "shell/main_menu.h"

using namespace parchmentwardenry;

int main() {
  if (const auto reason = UnixTerminal::unusable()) {
    std::fprintf(stderr, "parchmentwardenry: %s\n", reason->c_str());
    return exit_status::unusableTerminal;
  }
  UnixTerminal terminal;
  Console console(terminal);
  PrinterDestination destination(build_settings::printerPath,
                                 std::chrono::seconds(build_settings::printerTimeoutSeconds),
                                 terminal);
  PrinterPort printer(destination, terminal);
  MainMenu menu(console, printer, build_settings::contactDetails);
  try {
    menu.run();
  } catch (const ProgramEnd& end) {
    if (end.status == exit_status::confirmedExit || end.status == exit_status::errorReport)
      terminal.playOutTones();
    terminal.giveBack();
    return end.status;
  } catch (const std::exception& unexpected) {
    terminal.giveBack();
    std::fprintf(stderr, "parchmentwardenry: %s\n", unexpected.what());
    return exit_status::errorReport;
  }
}
