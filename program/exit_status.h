#pragma once

#include <signal.h>

#include <string_view>

#include "console/program_end.h"

namespace parchmentwardenry {

// An exit status and when the program ends with it, as --help says it.
struct ExitStatus {
  int status;
  std::string_view when;
};

namespace exit_status {
inline constexpr int signalBase = 128;

inline constexpr ExitStatus confirmedExit{0, "exit confirmed at the menu, or this text written"};
inline constexpr ExitStatus displayCheckEnded{1, "the end of the display check"};  // after a fault
inline constexpr ExitStatus errorReport{
    1,
    "the error report (\"Error 5\"), an internal error, or this text could\n"
    "       not be written"};
inline constexpr ExitStatus causesUnwritten{
    1, "exit confirmed, but the printer faults' causes could not be written"};
inline constexpr ExitStatus unusableTerminal{
    2, "no terminal, one smaller than 80x25, or TERM unset or dumb"};
inline constexpr ExitStatus notControllingTerminal{
    2, "a terminal that is not the program's controlling terminal (setsid)"};
inline constexpr ExitStatus orphanedBackground{
    2, "in the background, where no shell can bring it to the foreground"};
inline constexpr ExitStatus wrongArgument{2, "an argument other than --help or --version"};
inline constexpr ExitStatus hangUp{signalBase + SIGHUP, "the terminal hung up"};  // or it is gone
inline constexpr ExitStatus breakKey{signalBase + SIGINT, "the break key, Ctrl+C"};
inline constexpr ExitStatus quit{signalBase + SIGQUIT, "SIGQUIT"};
inline constexpr ExitStatus terminated{signalBase + SIGTERM, "SIGTERM"};

// Every exit status, in the order --help lists them.
inline constexpr ExitStatus all[] = {
    confirmedExit,
    displayCheckEnded,
    errorReport,
    causesUnwritten,
    unusableTerminal,
    notControllingTerminal,
    orphanedBackground,
    wrongArgument,
    hangUp,
    breakKey,
    quit,
    terminated,
};
}  // namespace exit_status

// The exit status the program ends with for `end`.
constexpr int exitStatusOf(const ProgramEnd& end) {
  switch (end.reason) {
    case EndReason::ExitConfirmed:
      return exit_status::confirmedExit.status;
    case EndReason::ErrorReport:
      return exit_status::errorReport.status;
    case EndReason::DisplayCheckEnded:
      return exit_status::displayCheckEnded.status;
    case EndReason::BreakKey:
      return exit_status::breakKey.status;
    case EndReason::HangUp:
      return exit_status::hangUp.status;
    case EndReason::Signal:
      break;
  }
  return exit_status::signalBase + end.signal;
}

}  // namespace parchmentwardenry
