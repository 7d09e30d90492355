#pragma once

namespace parchmentwardenry {

// Thrown to end the program: every end unwinds to main, which gives the terminal back.
struct ProgramEnd {
  int status;
};

namespace exit_status {
inline constexpr int confirmedExit = 0;
inline constexpr int displayCheckEnded = 1;  // it follows a fault
inline constexpr int errorReport = 1;
inline constexpr int unusableTerminal = 2;
inline constexpr int wrongArgument = 2;
inline constexpr int breakKey = 130;
inline constexpr int signalBase = 128;
inline constexpr int hangUp = signalBase + 1;  // SIGHUP, or the terminal gone
}  // namespace exit_status

}  // namespace parchmentwardenry
