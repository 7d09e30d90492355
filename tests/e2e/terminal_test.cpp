#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>

#include "tests/e2e/program_test.h"

namespace parchmentwardenry::e2e {
namespace {

using TerminalTest = ProgramTest;

struct EndingSignal {
  int number;
  int status;
};

void PrintTo(const EndingSignal& ending, std::ostream* out) {
  *out << "SIG" << sigabbrev_np(ending.number) << " -> " << ending.status;
}

class SignalTest : public ProgramTest, public ::testing::WithParamInterface<EndingSignal> {};

TEST_P(SignalTest, EndsAtOnceWithTheSignalsStatusAndGivesTheTerminalBack) {
  PtySession& s = startAtMenu();
  s.sendSignal(GetParam().number);
  EXPECT_TRUE(endsWith(GetParam().status));
  EXPECT_TRUE(settingsRestored());
  EXPECT_TRUE(s.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalTest,
                         ::testing::Values(EndingSignal{SIGTERM, 143}, EndingSignal{SIGHUP, 129},
                                           EndingSignal{SIGQUIT, 131}),
                         [](const ::testing::TestParamInfo<EndingSignal>& param) {
                           return std::string(sigabbrev_np(param.param.number));
                         });

TEST_F(TerminalTest, BreakKeyTypedAtTheMenuActsAfterTheAnswer) {
  PtySession& s = startAtMenu();
  s.type("\x03");
  // The answer is still typed and echoed after the break.
  s.type("z");
  ASSERT_TRUE(waitForScreen(menuScreen().put(11, 31, "z", color::green), {11, 32}));
  s.type("\r");
  EXPECT_TRUE(endsWith(130));
  EXPECT_TRUE(settingsRestored());
  EXPECT_TRUE(s.cursorVisible());
}

struct TerminalSize {
  int columns;
  int rows;
  std::string shown;
};

void PrintTo(const TerminalSize& size, std::ostream* out) {
  *out << size.shown;
}

class TooSmallTest : public ProgramTest, public ::testing::WithParamInterface<TerminalSize> {};

TEST_P(TooSmallTest, SaysTheSizeFoundOnOneLineAndDrawsNothing) {
  PtySession& s = start(PROGRAM_PATH, GetParam().rows, GetParam().columns);
  EXPECT_TRUE(endsWith(2));
  const std::string& output = s.output();
  EXPECT_NE(output.find(GetParam().shown), std::string::npos) << output;
  EXPECT_NE(output.find("80x25"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "drew on the terminal: " << output;
  EXPECT_TRUE(settingsRestored());
}

INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallTest,
                         ::testing::Values(TerminalSize{79, 25, "79x25"},
                                           TerminalSize{80, 24, "80x24"}),
                         [](const ::testing::TestParamInfo<TerminalSize>& param) {
                           return "Columns" + std::to_string(param.param.columns) + "Rows" +
                                  std::to_string(param.param.rows);
                         });

// No terminal type, or one that cannot place the cursor: refused like a terminal too small.
class TerminalTypeTest : public ProgramTest,
                         public ::testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(TerminalTypeTest, IsRefusedOnOneLineAndDrawsNothing) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.terminalType = GetParam();
  PtySession& s = start(options);
  EXPECT_TRUE(endsWith(2));
  const std::string& output = s.output();
  EXPECT_NE(output.find("TERM"), std::string::npos) << output;
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "drew on the terminal: " << output;
  EXPECT_TRUE(settingsRestored());
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalTypeTest, ::testing::Values(std::nullopt, "", "dumb"),
                         [](const ::testing::TestParamInfo<std::optional<std::string>>& param) {
                           if (!param.param) return std::string("Unset");
                           return param.param->empty() ? std::string("Empty") : *param.param;
                         });

TEST_F(TerminalTest, InputNotFromATerminalIsRefusedOnOneLine) {
  PtySession& s = start(PROGRAM_PATH, screenRows, screenColumns, true);
  EXPECT_TRUE(endsWith(2));
  const std::string& output = s.output();
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
  EXPECT_EQ(output.find('\x1b'), std::string::npos) << "drew on the terminal: " << output;
  EXPECT_TRUE(settingsRestored());
}

TEST_F(TerminalTest, EndsPromptlyWhenTheTerminalHangsUp) {
  PtySession& s = startAtMenu();
  s.hangUp();
  const std::optional<int> status = s.waitExit(2s);
  ASSERT_TRUE(status.has_value()) << "still running 2 s after the hang-up";
  EXPECT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
}

}  // namespace
}  // namespace parchmentwardenry::e2e
