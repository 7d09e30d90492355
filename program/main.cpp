#include <signal.h>

#include <chrono>
#include <cstdio>
#include <exception>
#include <string>
#include <variant>

#include "console/console.h"
#include "console/printer_port.h"
#include "printer/fault_causes.h"
#include "program/build_settings.h"
#include "program/command_line.h"
#include "program/destination_choice.h"
#include "program/exit_status.h"
#include "shell/main_menu.h"
#include "system/message_line.h"
#include "terminal/unix_terminal.h"

using namespace parchmentwardenry;

namespace {

// A write to a pipe whose reader has gone fails (EPIPE) as any other write does, and is answered
// as the others are, with status 1: SIGPIPE stays blocked, whatever its action, for the whole run.
// lp starts with no signal blocked.
void neverDieOfBrokenPipes() {
  sigset_t brokenPipe;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigprocmask(SIG_BLOCK, &brokenPipe, nullptr);
}

// The ends the program chose itself, whose last tones are heard out; a signal or the break key
// ends it at once.
bool chosenEnd(EndReason reason) {
  return reason == EndReason::ExitConfirmed || reason == EndReason::ErrorReport ||
         reason == EndReason::DisplayCheckEnded;
}

// The exit status for how the program ended, after the tones still queued where it chose its end,
// unless a signal cuts them short.
int end(UnixTerminal& terminal, const ProgramEnd& ended) {
  if (!chosenEnd(ended.reason)) return exitStatusOf(ended);
  try {
    terminal.playOutTones();
  } catch (const ProgramEnd& cut) {
    return exitStatusOf(cut);
  }
  return exitStatusOf(ended);
}

// The program from taking the terminal over to giving it back.
int run(const UnixTerminal::Found& found, FaultCauses& causes) {
  UnixTerminal terminal(found);
  Console console(terminal);
  try {
    const auto destination =
        chooseDestination(build_settings::printer, build_settings::spoolerOptions,
                          std::chrono::seconds(build_settings::printerTimeoutSeconds), terminal,
                          causes, found.characterSet);
    PrinterPort printer(*destination, terminal);
    MainMenu menu(console, printer, build_settings::contactDetails);
    menu.run();
  } catch (const ProgramEnd& ended) {
    return end(terminal, ended);
  } catch (const std::exception& unexpected) {
    terminal.giveBack();
    std::fputs(messageLine(unexpected.what()).c_str(), stderr);
    return exit_status::errorReport.status;
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  neverDieOfBrokenPipes();
  if (const auto status = answerCommandLine(argc, argv)) return *status;
  const auto examined = UnixTerminal::examine();
  if (const auto* reason = std::get_if<std::string>(&examined)) {
    std::fputs(messageLine(*reason).c_str(), stderr);
    return exit_status::unusableTerminal.status;
  }
  FaultCauses causes;
  const auto& found = std::get<UnixTerminal::Found>(examined);
  const int status = run(found, causes);
  // With the terminal given back: why the printer failed, when it did. Causes that cannot be told
  // leave no end a success.
  if (!causes.writeTo(stderr, found.characterSet) && status == exit_status::confirmedExit.status)
    return exit_status::causesUnwritten.status;
  return status;
}
