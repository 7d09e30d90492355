#pragma once

#include <signal.h>

#include "console/program_end.h"

namespace parchmentwardenry {

namespace exit_status {
inline constexpr int confirmedExit = 0;
inline constexpr int displayCheckEnded = 1;  // it follows a fault
inline constexpr int errorReport = 1;
inline constexpr int unusableTerminal = 2;
inline constexpr int wrongArgument = 2;
inline constexpr int signalBase = 128;
inline constexpr int breakKey = signalBase + SIGINT;
inline constexpr int hangUp = signalBase + SIGHUP;  // SIGHUP, or the terminal gone
}  // namespace exit_status

// The exit status the program ends with for `end`.
constexpr int exitStatusOf(const ProgramEnd& end) {
  switch (end.reason) {
    case EndReason::ExitConfirmed:
      return exit_status::confirmedExit;
    case EndReason::ErrorReport:
      return exit_status::errorReport;
    case EndReason::DisplayCheckEnded:
      return exit_status::displayCheckEnded;
    case EndReason::BreakKey:
      return exit_status::breakKey;
    case EndReason::HangUp:
      return exit_status::hangUp;
    case EndReason::Signal:
      break;
  }
  return exit_status::signalBase + end.signal;
}

}  // namespace parchmentwardenry
