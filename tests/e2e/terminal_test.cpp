#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/support/case_name.h"

namespace parchmentwardenry::e2e {
namespace {

// Runs that the program refuses before it draws anything.
class TerminalTest : public ProgramTest {
 protected:
  // Status 2 and a single line naming each of `named`, no control sequence, and the terminal's
  // settings and file status flags as they were.
  void expectRefusedOnOneLine(const std::vector<std::string>& named = {}) {
    EXPECT_TRUE(endsWith(2));
    EXPECT_EQ(session().statusFlagsAtEnd(), session().statusFlagsAtStart())
        << "the terminal's file status flags";
    const std::string& output = session().output();
    for (const std::string& name : named)
      EXPECT_NE(output.find(name), std::string::npos) << name << " not named: " << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    EXPECT_EQ(output.find('\x1b'), std::string::npos) << "drew on the terminal: " << output;
    EXPECT_TRUE(settingsRestored());
  }
};

struct TerminalSize {
  int columns;
  int rows;
  std::string shown;
};

void PrintTo(const TerminalSize& size, std::ostream* out) {
  *out << size.shown;
}

class TooSmallTest : public TerminalTest, public ::testing::WithParamInterface<TerminalSize> {};

TEST_P(TooSmallTest, SaysTheSizeFoundOnOneLineAndDrawsNothing) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.reportedSize = SessionOptions::ReportedSize{GetParam().columns, GetParam().rows};
  start(options);
  expectRefusedOnOneLine({GetParam().shown, "80x25"});
}

// Only 0x0 stands for a size not known: one side 0 is a window too small.
INSTANTIATE_TEST_SUITE_P(Sizes, TooSmallTest,
                         ::testing::Values(TerminalSize{79, 25, "79x25"},
                                           TerminalSize{80, 24, "80x24"},
                                           TerminalSize{80, 0, "80x0"},
                                           TerminalSize{0, 25, "0x25"}),
                         [](const ::testing::TestParamInfo<TerminalSize>& param) {
                           return "Columns" + std::to_string(param.param.columns) + "Rows" +
                                  std::to_string(param.param.rows);
                         });

// No terminal type, or one that cannot place the cursor: refused like a terminal too small.
class TerminalTypeTest : public TerminalTest,
                         public ::testing::WithParamInterface<std::optional<std::string>> {};

TEST_P(TerminalTypeTest, IsRefusedOnOneLineAndDrawsNothing) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.terminalType = GetParam();
  start(options);
  expectRefusedOnOneLine({"TERM"});
}

INSTANTIATE_TEST_SUITE_P(Types, TerminalTypeTest, ::testing::Values(std::nullopt, "", "dumb"),
                         [](const ::testing::TestParamInfo<std::optional<std::string>>& param) {
                           if (!param.param) return std::string("Unset");
                           return param.param->empty() ? std::string("Empty") : *param.param;
                         });

TEST_F(TerminalTest, InputNotFromATerminalIsRefusedOnOneLine) {
  start(PROGRAM_PATH, screenRows, screenColumns, true);
  expectRefusedOnOneLine();
}

// A terminal the program cannot have to itself, though it is one.
struct NotItsOwn {
  const char* name;
  bool SessionOptions::*started;
  const char* named;
};

void PrintTo(const NotItsOwn& how, std::ostream* out) {
  *out << how.name;
}

class NotItsOwnTest : public TerminalTest, public ::testing::WithParamInterface<NotItsOwn> {};

TEST_P(NotItsOwnTest, IsRefusedOnOneLine) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.*GetParam().started = true;
  start(options);
  expectRefusedOnOneLine({"parchmentwardenry: ", GetParam().named});
}

// As `setsid -w parchmentwardenry` starts it, whose shell reads the terminal's keys too; as
// `(parchmentwardenry </dev/tty &)` starts it, which, stopped, would wait for ever.
INSTANTIATE_TEST_SUITE_P(
    Starts, NotItsOwnTest,
    ::testing::Values(NotItsOwn{"SessionOfItsOwn", &SessionOptions::sessionOfItsOwn,
                                "controlling terminal"},
                      NotItsOwn{"OrphanedInTheBackground", &SessionOptions::orphanedInTheBackground,
                                "background"}),
    testing::caseName);

}  // namespace
}  // namespace parchmentwardenry::e2e
