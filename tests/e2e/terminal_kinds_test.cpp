#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/e2e/session_locale.h"
#include "tests/support/case_name.h"
#include "tests/support/pc_palette.h"

namespace parchmentwardenry::e2e {

// The session's screen with the colours read from their RGB values, as a terminal that shows
// direct colour has them.
struct DirectColors {
  const PtySession& session;
};

}  // namespace parchmentwardenry::e2e

namespace parchmentwardenry::testing {

template <>
struct DisplayView<e2e::DirectColors> {
  static SeenCell cell(const e2e::DirectColors& display, int row, int column) {
    const e2e::DecodedCell cell = display.session.cell(row, column);
    return {cell.character, pc_palette::numberOfRgb(cell.foregroundRgb), cell.blink,
            pc_palette::numberOfRgb(cell.backgroundRgb)};
  }
  static std::string dump(const e2e::DirectColors& display) { return display.session.dump(); }
};

}  // namespace parchmentwardenry::testing

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;

using TerminalKindTest = ProgramTest;

TEST_F(TerminalKindTest, AWindowOfUnknownSizeIsTakenAsBigEnough) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.reportedSize = SessionOptions::ReportedSize{0, 0};
  startAtMenu(options);
  session().type("x\r");
  EXPECT_TRUE(waitForScreen(exitQuestionScreen(), {12, 27}));
  session().type("y\r");
  EXPECT_TRUE(endsWith(0));
}

// A mode an earlier program left on, and keys typed as a terminal in that mode sends them.
struct LeftMode {
  std::string name;
  std::string leftBefore;
  std::string exitKeys;  // X and Enter at the menu
};

void PrintTo(const LeftMode& mode, std::ostream* out) {
  *out << mode.name;
}

class LeftModeTest : public ProgramTest, public ::testing::WithParamInterface<LeftMode> {};

TEST_P(LeftModeTest, TheScreensAreDrawnWholeAndTheirAnswersRead) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.leftBefore = GetParam().leftBefore;
  PtySession& s = startAtMenu(options);
  s.type(GetParam().exitKeys);
  EXPECT_TRUE(waitForScreen(exitQuestionScreen(), {12, 27}));
  // The menu drawn again over the question, which has to be erased, not pushed aside.
  s.type("n\r");
  EXPECT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
  EXPECT_FALSE(s.reverseScreen());
}

const LeftMode leftModes[] = {
    {"OriginModeInAScrollRegion", "\x1b[?6h\x1b[5;20r", "x\r"},
    {"LineDrawingInG0", "\x1b(0", "x\r"},
    // Every screen after the first would push what stands on its rows to the right.
    {"InsertMode", "\x1b[4h", "x\r"},
    // Every cell's colours swapped.
    {"ReverseScreen", "\x1b[?5h", "x\r"},
    {"LineDrawingInG1ShiftedOut", "\x1b)0\x0e", "x\r"},
    // A click at column 1, row 1, pressed and released, typed before the letter and after it.
    {"MouseReportingX10", "\x1b[?1000h", "\x1b[M !!\x1b[M#!!x\x1b[M !!\x1b[M#!!\r"},
    {"MouseReportingSgr", "\x1b[?1000h\x1b[?1006h", "\x1b[<0;1;1Mx\x1b[<0;1;1m\r"},
    {"MouseReportingUrxvt", "\x1b[?1000h\x1b[?1015h", "\x1b[32;1;1Mx\x1b[35;1;1M\r"},
    // The keypad's Enter ends the answer.
    {"ApplicationKeypad", "\x1b=", "x\x1bOM"},
};

INSTANTIATE_TEST_SUITE_P(Modes, LeftModeTest, ::testing::ValuesIn(leftModes), testing::caseName);

TEST_F(TerminalKindTest, TheApplicationKeypadsDigitsAreTyped) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.leftBefore = "\x1b=";
  PtySession& s = startAtMenu(options);
  s.type("\x1bOp\x1bOq\x1bOy");
  EXPECT_TRUE(waitForScreen(menuWithTyped("019"), {menuAnswerAt.row, menuAnswerAt.column + 3}));
}

// The program run by GNU screen, with Debian's screenrc, between it and the terminal; or by
// screen run inside tmux, which screen then takes for its terminal.
class GnuScreenTest : public ProgramTest {
 protected:
  ~GnuScreenTest() override {
    // Left by a failed run, screen would detach and keep the program running, and tmux's server
    // would stay: each is told to quit.
    if (!sockets_.empty()) {
      const std::string quit =
          "SCREENDIR='" + sockets_.string() + "' " + screenProgram + " -X quit >/dev/null 2>&1";
      std::ignore = std::system(quit.c_str());
    }
    if (!tmuxSocket_.empty()) {
      const std::string quit =
          std::string(tmuxProgram) + " -S '" + tmuxSocket_.string() + "' kill-server 2>/dev/null";
      std::ignore = std::system(quit.c_str());
    }
  }

  // Starts screen with the program in it, the variables given set over the tests' own, and waits
  // for the menu.
  void startAtMenuUnderScreen(std::vector<std::pair<std::string, std::string>> environment = {}) {
    startAtMenuUnder({screenProgram, PROGRAM_PATH}, std::move(environment));
  }

  // The same with screen inside tmux, without its status line: the window's 25 rows are the
  // program's.
  void startAtMenuUnderScreenInsideTmux(
      std::vector<std::pair<std::string, std::string>> environment = {}) {
    ASSERT_TRUE(fs::exists(tmuxProgram)) << "tmux (the package tmux) is not installed";
    tmuxSocket_ = directory() / "tmux-socket";
    const fs::path configuration = directory() / "tmux.conf";
    writeFile(configuration, "set -g status off\n");
    startAtMenuUnder({tmuxProgram, "-S", tmuxSocket_.string(), "-f", configuration.string(),
                      "new-session", screenProgram, PROGRAM_PATH},
                     std::move(environment));
  }

 private:
  void startAtMenuUnder(std::vector<std::string> command,
                        std::vector<std::pair<std::string, std::string>> environment) {
    ASSERT_TRUE(fs::exists(screenProgram)) << "GNU screen (the package screen) is not installed";
    sockets_ = directory() / "screen-sockets";
    fs::create_directory(sockets_);
    fs::permissions(sockets_, fs::perms::owner_all);
    SessionOptions options;
    options.program = command.front();
    options.arguments.assign(command.begin() + 1, command.end());
    // No screenrc of the user's: only the system's, and a UTF-8 terminal.
    options.environment = {
        {"HOME", directory().string()}, {"SCREENDIR", sockets_.string()}, {"LC_ALL", "C.UTF-8"}};
    options.environment.insert(options.environment.end(), environment.begin(), environment.end());
    startAtMenu(options);
  }

  static constexpr const char* screenProgram = "/usr/bin/screen";
  static constexpr const char* tmuxProgram = "/usr/bin/tmux";
  fs::path sockets_;
  fs::path tmuxSocket_;
};

// screen's entry has no bce ("defbce off"): what it does not erase in colour shows the terminal's
// own background.
TEST_F(GnuScreenTest, EveryCellIsBlack) {
  ASSERT_NO_FATAL_FAILURE(startAtMenuUnderScreen());
  PtySession& s = session();
  s.type("c\r");
  const SheetJob& job = sheetJob('c');
  ASSERT_TRUE(waitForScreen(confirmationScreen(job), {1, job.answerColumn + 2}));
  s.type("y\r");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  s.type("x\ry\r");
  EXPECT_TRUE(endsWith(0));
}

// screen passes COLORTERM on from the terminal outside, but shows no direct colour: the screens
// come in the 16 colours.
TEST_F(GnuScreenTest, ColortermFromOutsideKeepsTheSixteenColors) {
  ASSERT_NO_FATAL_FAILURE(startAtMenuUnderScreen({{"COLORTERM", "truecolor"}}));
  PtySession& s = session();
  s.type("x\r");
  EXPECT_TRUE(waitForScreen(exitQuestionScreen(), {12, 27}));
  s.type("y\r");
  EXPECT_TRUE(endsWith(0));
}

// screen inherits TMUX, so that the program finds both screen's variable and tmux's: it cannot
// tell which is the inner one, and keeps to the colours both show.
TEST_F(GnuScreenTest, InsideTmuxColortermFromOutsideKeepsTheSixteenColors) {
  ASSERT_NO_FATAL_FAILURE(startAtMenuUnderScreenInsideTmux({{"COLORTERM", "truecolor"}}));
  PtySession& s = session();
  s.type("x\r");
  EXPECT_TRUE(waitForScreen(exitQuestionScreen(), {12, 27}));
  s.type("y\r");
  EXPECT_TRUE(endsWith(0));
}

TEST_F(TerminalKindTest, DirectColorShowsThePcsOwnColorsOnEveryCell) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.environment = {{"COLORTERM", "truecolor"}};
  PtySession& s = start(options);
  const auto shows = [&](const ExpectedScreen& expected) {
    s.waitUntil([&] { return bool(expected.shownBy(DirectColors{s})); });
    return expected.shownBy(DirectColors{s});
  };
  EXPECT_TRUE(shows(menuScreen()));
  s.type("x\r");
  EXPECT_TRUE(shows(exitQuestionScreen()));
}

TEST_F(TerminalKindTest, ColortermOtherThanDirectColorKeepsTheSixteenColors) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.environment = {{"COLORTERM", "yes"}};
  startAtMenu(options);
  EXPECT_EQ(session().output().find("\x1b[38;2"), std::string::npos);
}

TEST_F(TerminalKindTest, TheCLocaleKeepsUtf8) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.environment = {{"LC_ALL", "C"}};
  startAtMenu(options);
  EXPECT_NE(session().output().find(toUtf8(U"┌──")), std::string::npos);
}

// The program in `locale`, in a terminal that takes bytes in the locale's set.
SessionOptions inLocale(const TestLocale& locale, const fs::path& folder) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  useLocale(options, locale, folder);
  return options;
}

// The byte of `output` that a terminal in an 8-bit set takes as a control, if any.
std::string::const_iterator firstControl(const std::string& output) {
  return std::find_if(output.begin(), output.end(), [](char c) {
    return static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) <= 0x9F;
  });
}

// A terminal in a Latin-1 locale.
class Latin1Test : public ProgramTest, public ::testing::WithParamInterface<std::string> {
 protected:
  static void SetUpTestSuite() {
    locales_.emplace();
    made_ = makeLocale(latin1, locales_->path());
  }
  static void TearDownTestSuite() { locales_.reset(); }

  static inline std::optional<TempDirectory> locales_;
  static inline bool made_ = false;
};

TEST_P(Latin1Test, NoByteIsAControlAndEveryTextReadsAsLatin1) {
  ASSERT_TRUE(made_) << "localedef could not make " << latin1.locale() << " (the package locales)";
  fs::create_symlink("/dev/full", printout());
  SessionOptions options = inLocale(latin1, locales_->path());
  options.terminalType = GetParam();
  options.errorOutput = directory() / "errors";
  PtySession& s = startAtMenu(options);
  ASSERT_TRUE(printSheet('a'));
  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt));
  s.type("n\r");
  // The set has no block: the blinking box is drawn in ASCII.
  ASSERT_TRUE(
      waitForScreen(displayCheckBelowRecovery().put(21, 1, "###", color::red, true), {24, 3}));
  s.type("n\r");
  EXPECT_TRUE(endsWith(1));
  EXPECT_TRUE(noticeAfterScrolling().put(8, 1, "###", color::red, true).shownBy(s));
  const std::string& output = s.output();
  const auto control = firstControl(output);
  EXPECT_EQ(control, output.end()) << "byte " << (control - output.begin()) << " is a C1 control";
}

INSTANTIATE_TEST_SUITE_P(Terminals, Latin1Test,
                         // Debian's vt220 entry pads its smacs and rmacs ($<2>, $<4>).
                         ::testing::Values("xterm-256color", "vt100", "vt220",
                                           "pward-no-such-terminal"),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                           std::string name;
                           for (const char c : param.param) {
                             if (std::isalnum(static_cast<unsigned char>(c))) name += c;
                           }
                           return name;
                         });

// Keys typed in a locale's own bytes, and what the menu's answer then shows.
struct TypedInLocale {
  TestLocale locale;
  std::string typed;
  std::u32string shown;
};

void PrintTo(const TypedInLocale& typed, std::ostream* out) {
  *out << typed.locale.name;
}

class LocaleTest : public ProgramTest, public ::testing::WithParamInterface<TypedInLocale> {
 protected:
  fs::path locales() const { return directory() / "locales"; }
};

// The frame comes in the locale's set, and typed characters are read in it: those code page 437
// has are kept, each echoed as the set has it one column wide, or as its stand-in.
TEST_P(LocaleTest, TheScreensAndTheTypedKeysFollowTheLocale) {
  const TypedInLocale& c = GetParam();
  ASSERT_TRUE(makeLocale(c.locale, locales()))
      << "localedef could not make " << c.locale.locale() << " (the package locales)";
  PtySession& s = startAtMenu(inLocale(c.locale, locales()));
  s.type(c.typed);
  const CursorPosition afterTyped{menuAnswerAt.row,
                                  menuAnswerAt.column + static_cast<int>(c.shown.size())};
  EXPECT_TRUE(waitForScreen(
      menuScreen().put(menuAnswerAt.row, menuAnswerAt.column, c.shown, color::green), afterTyped));
  s.type("\r");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
  if (c.locale.eightBit) {
    EXPECT_TRUE(firstControl(s.output()) == s.output().end()) << "a byte is a C1 control";
  }
}

const TypedInLocale typedInLocales[] = {
    // é½ñ
    {latin1, "\xE9\xBD\xF1", U"é½ñ"},
    // жд, which code page 437 has not, then x and the degree sign, which KOI8-R has at 0x9C: it
    // comes from the line-drawing set.
    {koi8r, "\xD6\xC4x\x9C", U"x°"},
    // ñ in four bytes, one column wide; 中, dropped; é, two columns wide in the locale.
    {gb18030, "\x81\x30\x8A\x39\xD6\xD0\xA8\xA6", U"ñ?"},
    // é in three bytes (JIS X 0212), two columns wide; あ, dropped; a half-width katakana, dropped;
    // then x.
    {eucJp, "\x8F\xAB\xB1\xA4\xA2\x8E\xB1x", U"?x"},
};

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest, ::testing::ValuesIn(typedInLocales),
                         [](const ::testing::TestParamInfo<TypedInLocale>& param) {
                           return param.param.locale.name;
                         });

// A line typed at the menu, in a set whose lines come from the terminal's line-drawing set, is
// all that the last screen changes: whatever ends the program then, what the shell writes after
// it comes in the ordinary set.
struct LineTyped {
  TestLocale locale;
  std::string typed;
  std::u32string shown;
};

void PrintTo(const LineTyped& typed, std::ostream* out) {
  *out << typed.locale.name;
}

enum class LineTypedEnd { Sigterm, SuspendKey };

void PrintTo(LineTypedEnd end, std::ostream* out) {
  *out << (end == LineTypedEnd::Sigterm ? "SIGTERM" : "the suspend key");
}

class LineTypedTest : public ProgramTest,
                      public ::testing::WithParamInterface<std::tuple<LineTyped, LineTypedEnd>> {};

TEST_P(LineTypedTest, LeavesTheShellsTextInTheOrdinarySet) {
  const auto& [c, end] = GetParam();
  ASSERT_TRUE(makeLocale(c.locale, directory() / "locales"))
      << "localedef could not make " << c.locale.locale() << " (the package locales)";
  SessionOptions options = inLocale(c.locale, directory() / "locales");
  options.jobControl = end == LineTypedEnd::SuspendKey;
  PtySession& s = startAtMenu(options);
  const ExpectedScreen lineShown =
      menuScreen().put(menuAnswerAt.row, menuAnswerAt.column, c.shown, color::green);
  const CursorPosition afterLine{menuAnswerAt.row, menuAnswerAt.column + 1};
  s.type(c.typed);
  ASSERT_TRUE(waitForScreen(lineShown, afterLine));
  if (end == LineTypedEnd::Sigterm) {
    s.sendSignal(SIGTERM);
    ASSERT_TRUE(s.waitExit().has_value()) << "still running after SIGTERM";
  } else {
    s.typeSuspendKey();
    ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; })) << "not stopped";
  }
  const int row = menuAnswerAt.row + 1;
  // The stop can be seen before the last of the program's output has been read.
  ASSERT_TRUE(s.waitUntil([&] { return s.cursor() == CursorPosition{row, 1}; })) << s.dump();
  s.writeToTerminal("qx$ ");
  EXPECT_TRUE(s.waitUntil([&] { return s.rowText(row).starts_with(U"qx$ "); })) << s.dump();
  if (end == LineTypedEnd::SuspendKey) {
    s.foreground();
    ASSERT_TRUE(waitForScreen(lineShown, afterLine));
    s.type("\r");
    ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
    EXPECT_TRUE(exitsFromMenu());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Locales, LineTypedTest,
    ::testing::Combine(::testing::Values(LineTyped{koi8r, "\x9C", U"°"},
                                         LineTyped{gb18030, "\xA9\xA4", U"─"},
                                         LineTyped{eucJp, "\xA8\xA1", U"─"}),
                       ::testing::Values(LineTypedEnd::Sigterm, LineTypedEnd::SuspendKey)),
    [](const ::testing::TestParamInfo<std::tuple<LineTyped, LineTypedEnd>>& param) {
      return std::get<0>(param.param).locale.name +
             (std::get<1>(param.param) == LineTypedEnd::Sigterm ? "Sigterm" : "SuspendKey");
    });

}  // namespace
}  // namespace parchmentwardenry::e2e
