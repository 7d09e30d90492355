#include "terminal/terminal_traits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>

namespace parchmentwardenry {
namespace {

// TERM and COLORTERM as a session has them, and what the terminal's traits must then be.
struct Environment {
  std::string name;
  std::string type;
  std::optional<std::string> colorTerm;
  bool backgroundColorErase;
  bool directColor;
};

void PrintTo(const Environment& environment, std::ostream* out) {
  *out << environment.name;
}

class TerminalTraitsTest : public ::testing::TestWithParam<Environment> {};

// Read from the system's own terminfo entries.
TEST_P(TerminalTraitsTest, ComeFromTheTerminfoEntryAndColorterm) {
  const Environment& environment = GetParam();
  setenv("TERM", environment.type.c_str(), 1);
  if (environment.colorTerm) {
    setenv("COLORTERM", environment.colorTerm->c_str(), 1);
  } else {
    unsetenv("COLORTERM");
  }
  const TerminalTraits traits = readTerminalTraits(STDOUT_FILENO, CharacterSet::utf8());
  EXPECT_EQ(traits.backgroundColorErase, environment.backgroundColorErase);
  EXPECT_EQ(traits.directColor, environment.directColor);
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalTraitsTest,
    ::testing::Values(Environment{"Xterm", "xterm-256color", std::nullopt, true, false},
                      Environment{"LinuxConsole", "linux", std::nullopt, true, false},
                      Environment{"GnuScreen", "screen", std::nullopt, false, false},
                      Environment{"Tmux", "tmux-256color", std::nullopt, false, false},
                      Environment{"Vt100", "vt100", std::nullopt, false, false},
                      Environment{"NoEntry", "pward-no-such-terminal", std::nullopt, false, false},
                      Environment{"Truecolor", "xterm-256color", "truecolor", true, true},
                      Environment{"TwentyFourBit", "screen", "24bit", false, true},
                      Environment{"OtherColorterm", "xterm-256color", "yes", true, false},
                      Environment{"EmptyColorterm", "xterm-256color", "", true, false}),
    [](const ::testing::TestParamInfo<Environment>& param) { return param.param.name; });

}  // namespace
}  // namespace parchmentwardenry
