#pragma once

namespace parchmentwardenry {

// Why the program ends.
enum class EndReason {
  ExitConfirmed,      // exit confirmed at the menu
  ErrorReport,        // the error report ("Error 5 ...")
  DisplayCheckEnded,  // the end of the display check, which follows a fault
  BreakKey,
  HangUp,  // the terminal's input ended
  Signal,  // an ending signal: ProgramEnd::signal says which
};

// Thrown to end the program: every end unwinds to main, which gives the terminal back and turns
// the reason into the program's exit status.
struct ProgramEnd {
  EndReason reason;
  int signal = 0;  // the ending signal's number, for EndReason::Signal
};

}  // namespace parchmentwardenry
