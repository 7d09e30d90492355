#include "terminal/terminal_traits.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

#include "tests/support/case_name.h"
#include "tests/support/temp_directory.h"

namespace parchmentwardenry {
namespace {

// TERM, COLORTERM and the variables GNU screen (STY) and tmux (TMUX) set, as a session has
// them, and what the terminal's traits must then be.
struct Environment {
  std::string name;
  std::string type;
  std::optional<std::string> colorTerm;
  bool backgroundColorErase;
  bool directColor;
  std::optional<std::string> sty = std::nullopt;
  std::optional<std::string> tmux = std::nullopt;
};

void PrintTo(const Environment& environment, std::ostream* out) {
  *out << environment.name;
}

void setOrUnset(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

// GNU screen's entry with direct colour, as an entry of the system's that has it says so: as a
// flag, and as a number.
constexpr const char* screenWithRgb = "pward-screen-rgb";
constexpr const char* screenWithRgbNumber = "pward-screen-rgb-number";
// The VT100's entry with a way into its line-drawing set (shift out) and none out of it.
constexpr const char* linesNeverLeft = "pward-lines-never-left";

// Entries made with tic for the suite, found through TERMINFO_DIRS before the system's.
class TerminfoTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    entries_.emplace();
    const std::filesystem::path source = entries_->path() / "entries";
    testing::writeFile(source, std::string(screenWithRgb) +
                                   "|GNU screen with direct colour,\n"
                                   "\tRGB, use=screen,\n" +
                                   screenWithRgbNumber +
                                   "|GNU screen with 8 bits for each of R G and B,\n"
                                   "\tRGB#8, use=screen,\n" +
                                   linesNeverLeft +
                                   "|a VT100 that cannot leave its line-drawing set,\n"
                                   "\tsmacs=^N, rmacs@, use=vt100,\n");
    const std::string command =
        "tic -x -o '" + entries_->path().string() + "' '" + source.string() + "' >/dev/null 2>&1";
    made_ = std::system(command.c_str()) == 0;
  }
  static void TearDownTestSuite() { entries_.reset(); }

  // The traits of a terminal of `type`, in the environment as it stands.
  static TerminalTraits traitsOf(const std::string& type, const CharacterSet& set) {
    setenv("TERMINFO_DIRS", (entries_->path().string() + ":").c_str(), 1);
    setenv("TERM", type.c_str(), 1);
    const TerminalTraits traits = readTerminalTraits(STDOUT_FILENO, set);
    unsetenv("TERMINFO_DIRS");
    return traits;
  }

  void SetUp() override {
    ASSERT_TRUE(made_) << "tic could not make the suite's entries (the package ncurses-bin)";
  }

  static inline std::optional<testing::TempDirectory> entries_;
  static inline bool made_ = false;
};

class TerminalTraitsTest : public TerminfoTest,
                           public ::testing::WithParamInterface<Environment> {};

// Read from the system's own terminfo entries, and the ones the suite makes.
TEST_P(TerminalTraitsTest, ComeFromTheTerminfoEntryAndTheEnvironment) {
  const Environment& environment = GetParam();
  setOrUnset("COLORTERM", environment.colorTerm);
  setOrUnset("STY", environment.sty);
  setOrUnset("TMUX", environment.tmux);
  const TerminalTraits traits = traitsOf(environment.type, CharacterSet::utf8());
  unsetenv("STY");
  unsetenv("TMUX");
  EXPECT_EQ(traits.backgroundColorErase, environment.backgroundColorErase);
  EXPECT_EQ(traits.directColor, environment.directColor);
}

const std::string sty = "12345.pts-0.host";
const std::string tmux = "/tmp/tmux-1000/default,4242,0";

INSTANTIATE_TEST_SUITE_P(
    Terminals, TerminalTraitsTest,
    ::testing::Values(
        Environment{"Xterm", "xterm-256color", std::nullopt, true, false},
        Environment{"LinuxConsole", "linux", std::nullopt, true, false},
        Environment{"GnuScreen", "screen", std::nullopt, false, false},
        Environment{"Tmux", "tmux-256color", std::nullopt, false, false},
        Environment{"Vt100", "vt100", std::nullopt, false, false},
        Environment{"NoEntry", "pward-no-such-terminal", std::nullopt, false, false},
        Environment{"Truecolor", "xterm-256color", "truecolor", true, true},
        Environment{"TwentyFourBit", "screen", "24bit", false, true},
        Environment{"OtherColorterm", "xterm-256color", "yes", true, false},
        Environment{"EmptyColorterm", "xterm-256color", "", true, false},
        // GNU screen passes COLORTERM on and shows only the 16 colours...
        Environment{"InsideGnuScreen", "screen", "truecolor", false, false, sty},
        Environment{"InsideGnuScreenAsXterm", "xterm-256color", "truecolor", true, false, sty},
        // ...unless its entry has RGB.
        Environment{"InsideGnuScreenWithRgb", screenWithRgb, "truecolor", false, true, sty},
        Environment{"InsideGnuScreenWithRgbAsANumber", screenWithRgbNumber, "truecolor", false,
                    true, sty},
        // tmux, given screen's entry, shows direct colour.
        Environment{"TmuxAsScreen", "screen-256color", "truecolor", false, true, std::nullopt,
                    tmux},
        // Each passes the other's variable on: GNU screen inside tmux, or tmux inside GNU screen.
        // Which is the inner one, the environment cannot say.
        Environment{"GnuScreenAndTmux", "screen-256color", "truecolor", false, false, sty, tmux},
        Environment{"GnuScreenAndTmuxWithRgb", screenWithRgb, "truecolor", false, true, sty, tmux}),
    testing::caseName);

// Entered by the entry's own smacs, the set could never be left, and the shell's text would come
// in lines: the lines come from the VT100's set in G0 instead, left by choosing ASCII again.
TEST_F(TerminfoTest, LinesThatTheEntryCannotLeaveComeFromTheVt100sSet) {
  CharacterSet ascii;
  ascii.kind = CharacterSet::Kind::EightBit;
  const ScreenEncoding encoding = traitsOf(linesNeverLeft, ascii).encoding;
  EXPECT_EQ(encoding.enterLineDrawing(), "\x1b(0");
  EXPECT_EQ(encoding.exitLineDrawing(), "\x1b(B");
  EXPECT_EQ(encoding.enableLineDrawing(), "");
  EXPECT_EQ(encoding.of(0xDA).bytes, "l");  // the top left corner
  EXPECT_TRUE(encoding.of(0xDA).lineDrawing);
}

TEST(TerminalTraitsTest, PaddingIsDroppedAndOtherTextKept) {
  const std::pair<std::string_view, std::string_view> capabilities[] = {
      {"\x1b(0$<2>", "\x1b(0"},           // Debian's vt220: smacs
      {"\x1b(B$<4>", "\x1b(B"},           // and rmacs
      {"a$<5*/>b$<1.5>c$<.5/*>", "abc"},  // per line, mandatory, with a decimal
      {"$<x>", "$<x>"},                   // not a delay: kept as it is
      {"$<>", "$<>"},
      {"$<2", "$<2"},
      {"$<2**>", "$<2**>"},
      {"$$<3>", "$"},
  };
  for (const auto& [capability, sent] : capabilities)
    EXPECT_EQ(withoutPadding(capability), sent) << capability;
}

}  // namespace
}  // namespace parchmentwardenry
