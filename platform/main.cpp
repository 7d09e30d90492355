/*
 * Runs the menu on a real terminal and turns the way it ends into an exit status. The command line
 * may settle the run at once, and an unusable terminal stops it before the console is made. After
 * that, a ProgramEnd carries the status out of the menu through end(), and any other standard
 * exception becomes an error report.
 */
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <variant>

#include "console/console.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "platform/build_settings.h"
#include "platform/command_line.h"
#include "platform/printer_destination.h"
#include "platform/unix_terminal.h"
#include "shell/main_menu.h"

using namespace parchmentwardenry;

namespace {

// Gives the terminal back, whichever way the program ends, while the console's screen still
// exists to be left on view.
struct TerminalGivenBack {
  UnixTerminal& terminal;
  ~TerminalGivenBack() { terminal.giveBack(); }
};

// Ends the program with `status`, after the tones still queued, unless a signal cuts them short.
int end(UnixTerminal& terminal, int status) {
  if (status != exit_status::confirmedExit && status != exit_status::errorReport) return status;
  try {
    terminal.playOutTones();
  } catch (const ProgramEnd& cut) {
    // An end that arrives while the tones play replaces the status the program was ending with.
    return cut.status;
  }
  return status;
}

}  // namespace

int main(int argc, char* argv[]) {
  if (const auto status = answerCommandLine(argc, argv)) return *status;
  const auto found = UnixTerminal::examine();
  if (const auto* reason = std::get_if<std::string>(&found)) {
    std::fprintf(stderr, "parchmentwardenry: %s\n", reason->c_str());
    return exit_status::unusableTerminal;
  }
  UnixTerminal terminal(std::get<UnixTerminal::Found>(found));
  Console console(terminal);
  // Declared after the console, so destroyed before it.
  const TerminalGivenBack givenBack{terminal};
  try {
    PrinterDestination destination(build_settings::printerPath,
                                   std::chrono::seconds(build_settings::printerTimeoutSeconds),
                                   terminal);
    PrinterPort printer(destination, terminal);
    MainMenu menu(console, printer, build_settings::contactDetails);
    menu.run();
  } catch (const ProgramEnd& ended) {
    // Unwinding has already destroyed the menu and both printer objects; the terminal is still
    // there to play the tones.
    return end(terminal, ended.status);
  } catch (const std::exception& unexpected) {
    // Given back first, so that the message lands on the restored terminal. The guard calls
    // giveBack() again on return, so a second call has to be harmless.
    terminal.giveBack();
    std::fprintf(stderr, "parchmentwardenry: %s\n", unexpected.what());
    return exit_status::errorReport;
  }
}
