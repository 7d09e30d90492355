#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "tests/e2e/program_test.h"

namespace parchmentwardenry::e2e {
namespace {

using TerminalKindTest = ProgramTest;

TEST_F(TerminalKindTest, AWindowOfUnknownSizeIsTakenAsBigEnough) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.sizeUnknown = true;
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

TEST_P(LeftModeTest, TheMenuIsDrawnWholeAndItsAnswerRead) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.leftBefore = GetParam().leftBefore;
  PtySession& s = startAtMenu(options);
  s.type(GetParam().exitKeys);
  EXPECT_TRUE(waitForScreen(exitQuestionScreen(), {12, 27}));
  s.type("y\r");
  EXPECT_TRUE(endsWith(0));
}

const LeftMode leftModes[] = {
    {"OriginModeInAScrollRegion", "\x1b[?6h\x1b[5;20r", "x\r"},
    {"LineDrawingInG0", "\x1b(0", "x\r"},
    {"LineDrawingInG1ShiftedOut", "\x1b)0\x0e", "x\r"},
    // A click at column 1, row 1, pressed and released, typed before the letter and after it.
    {"MouseReportingX10", "\x1b[?1000h", "\x1b[M !!\x1b[M#!!x\x1b[M !!\x1b[M#!!\r"},
    {"MouseReportingSgr", "\x1b[?1000h\x1b[?1006h", "\x1b[<0;1;1Mx\x1b[<0;1;1m\r"},
    {"MouseReportingUrxvt", "\x1b[?1000h\x1b[?1015h", "\x1b[32;1;1Mx\x1b[35;1;1M\r"},
    // The keypad's Enter ends the answer.
    {"ApplicationKeypad", "\x1b=", "x\x1bOM"},
};

INSTANTIATE_TEST_SUITE_P(Modes, LeftModeTest, ::testing::ValuesIn(leftModes),
                         [](const ::testing::TestParamInfo<LeftMode>& param) {
                           return param.param.name;
                         });

TEST_F(TerminalKindTest, TheApplicationKeypadsDigitsAreTyped) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.leftBefore = "\x1b=";
  PtySession& s = startAtMenu(options);
  s.type("\x1bOp\x1bOq\x1bOy");
  EXPECT_TRUE(waitForScreen(menuWithTyped("019"), {menuAnswerAt.row, menuAnswerAt.column + 3}));
}

}  // namespace
}  // namespace parchmentwardenry::e2e
