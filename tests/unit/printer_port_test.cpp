// The printer port's line and fault rules, each case driven through a real port over a scripted
// printer, with the bytes the printer must receive written out by hand.

#include "console/printer_port.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "console/printer_fault.h"
#include "console/program_end.h"
#include "tests/support/case_name.h"
#include "tests/support/scripted_printer.h"

namespace parchmentwardenry {
namespace {

using testing::ScriptedBreakKey;
using testing::ScriptedPrinter;

std::string run(int length, char byte) {
  return std::string(static_cast<std::size_t>(length), byte);
}

// The status the printer answers to one byte of a printLine call, counted from the first byte
// that call sends.
struct Answer {
  std::size_t byte;
  std::uint8_t status;
};

// One printLine call: what the printer must receive from it, the fault number it must throw (0
// for none), and the column it must leave.
struct Step {
  std::string text;
  std::optional<Answer> answer;
  std::string sent;
  int fault;
  int column;
};

struct PortCase {
  const char* name;
  std::vector<Step> steps;
};
void PrintTo(const PortCase& tested, std::ostream* out) {
  *out << tested.name;
}

constexpr int timeout = 24;
constexpr int outOfPaper = 27;
constexpr int ioError = 57;

// Leaves the column at 30: the carriage return after 30 text bytes is refused.
const Step leftAt30 = {run(30, 'p'), Answer{30, 0x20}, run(30, 'p'), outOfPaper, 30};

const std::vector<PortCase> portCases = {
    {"EmptyText", {{"", {}, "\r\n", 0, 0}}},
    {"SeventyNineCharacters", {{run(79, 'a'), {}, run(79, 'a') + "\r\n", 0, 0}}},
    {"EightyCharactersEndTwice", {{run(80, 'a'), {}, run(80, 'a') + "\r\n\r\n", 0, 0}}},
    {"TwoHundredCharactersBreakAfter80And160",
     {{run(80, 'a') + run(80, 'b') + run(40, 'c'),
       {},
       run(80, 'a') + "\r\n" + run(80, 'b') + "\r\n" + run(40, 'c') + "\r\n",
       0,
       0}}},
    {"FromColumn30FiftyEightStartOnANewLine",
     {leftAt30, {run(58, 'a'), {}, "\r\n" + run(58, 'a') + "\r\n", 0, 0}}},
    {"FromColumn30FortyContinueTheLine",
     {leftAt30, {run(40, 'a'), {}, run(40, 'a') + "\r\n", 0, 0}}},
    {"FromColumn30FiftyReachColumn80",
     {leftAt30, {run(50, 'a'), {}, run(50, 'a') + "\r\n\r\n", 0, 0}}},
    // Longer than a line: no line end first, the first break where the column reaches 80.
    {"FromColumn30AHundredBreakAtColumn80",
     {leftAt30,
      {run(50, 'a') + run(50, 'b'), {}, run(50, 'a') + "\r\n" + run(50, 'b') + "\r\n", 0, 0}}},

    // Out of paper, then input/output error, then time-out; no other bit counts.
    {"Status20IsOutOfPaper", {{"ab", Answer{1, 0x20}, "a", outOfPaper, 1}}},
    {"Status21IsOutOfPaper", {{"ab", Answer{1, 0x21}, "a", outOfPaper, 1}}},
    {"Status28IsOutOfPaper", {{"ab", Answer{1, 0x28}, "a", outOfPaper, 1}}},
    {"Status29IsOutOfPaper", {{"ab", Answer{1, 0x29}, "a", outOfPaper, 1}}},
    {"StatusB0IsOutOfPaper", {{"ab", Answer{1, 0xB0}, "a", outOfPaper, 1}}},
    {"Status08IsInputOutputError", {{"ab", Answer{1, 0x08}, "a", ioError, 1}}},
    {"Status09IsInputOutputError", {{"ab", Answer{1, 0x09}, "a", ioError, 1}}},
    {"Status88IsInputOutputError", {{"ab", Answer{1, 0x88}, "a", ioError, 1}}},
    {"Status01IsTimeout", {{"ab", Answer{1, 0x01}, "a", timeout, 1}}},
    {"Status91IsTimeout", {{"ab", Answer{1, 0x91}, "a", timeout, 1}}},
    {"Status90IsAccepted", {{"ab", Answer{1, 0x90}, "ab\r\n", 0, 0}}},
    {"Status00IsAccepted", {{"ab", Answer{1, 0x00}, "ab\r\n", 0, 0}}},
    {"StatusD6IsAccepted", {{"ab", Answer{1, 0xD6}, "ab\r\n", 0, 0}}},
    {"Status06IsAccepted", {{"ab", Answer{1, 0x06}, "ab\r\n", 0, 0}}},

    // The refused byte is not counted, and nothing after it is sent.
    {"FirstByteRefused", {leftAt30, {run(40, 'a'), Answer{0, 0x01}, "", timeout, 30}}},
    {"TenthByteRefused", {leftAt30, {run(40, 'a'), Answer{10, 0x08}, run(10, 'a'), ioError, 40}}},
    {"LeadingCarriageReturnRefused",
     {leftAt30, {run(58, 'a'), Answer{0, 0x20}, "", outOfPaper, 30}}},
    {"LeadingLineFeedRefused", {leftAt30, {run(58, 'a'), Answer{1, 0x20}, "\r", outOfPaper, 30}}},
    {"TextAfterLeadingLineEndRefused",
     {leftAt30, {run(58, 'a'), Answer{2, 0x20}, "\r\n", outOfPaper, 0}}},

    // Only the line feed brings the column back to 0: after a carriage return taken alone the next
    // text continues the line, or starts with a line end when it would pass column 80.
    {"CarriageReturnRefused",
     {{"abc", Answer{3, 0x01}, "abc", timeout, 3},
      {run(78, 'd'), {}, "\r\n" + run(78, 'd') + "\r\n", 0, 0}}},
    {"LineFeedRefused",
     {{"abc", Answer{4, 0x01}, "abc\r", timeout, 3},
      {run(77, 'd'), {}, run(77, 'd') + "\r\n\r\n", 0, 0}}},
    {"CarriageReturnAtColumn80Refused",
     {{run(80, 'a'), Answer{80, 0x08}, run(80, 'a'), ioError, 80}, {"", {}, "\r\n", 0, 0}}},
    {"LineFeedAtColumn80Refused",
     {{run(80, 'a'), Answer{81, 0x08}, run(80, 'a') + "\r", ioError, 80},
      {"b", {}, "\r\nb\r\n", 0, 0}}},
    // Left at column 80 by a fault, a text longer than a line gets no line end first; its first
    // byte passes column 80 and ends the line, so the line never runs past the width.
    {"LongTextFromColumn80",
     {{run(80, 'a'), Answer{80, 0x08}, run(80, 'a'), ioError, 80},
      {run(100, 'b'), {}, "b\r\n" + run(80, 'b') + "\r\n" + run(19, 'b') + "\r\n", 0, 0}}},
};

class PrinterPortTest : public ::testing::TestWithParam<PortCase> {};

TEST_P(PrinterPortTest, SendsWhatTheLineRulesGive) {
  ScriptedPrinter printer;
  ScriptedBreakKey breakKey;
  PrinterPort port(printer, breakKey);
  for (std::size_t n = 0; n < GetParam().steps.size(); ++n) {
    const Step& step = GetParam().steps[n];
    SCOPED_TRACE("step " + std::to_string(n));
    const std::size_t before = printer.received.size();
    if (step.answer) printer.answerAt(before + step.answer->byte, step.answer->status);
    int fault = 0;
    try {
      port.printLine(step.text);
    } catch (const PrinterFault& thrown) {
      fault = thrown.number();
    }
    EXPECT_EQ(printer.received.substr(before), step.sent);
    EXPECT_EQ(fault, step.fault);
    EXPECT_EQ(port.column(), step.column);
  }
}

INSTANTIATE_TEST_SUITE_P(PrinterPort, PrinterPortTest, ::testing::ValuesIn(portCases),
                         testing::caseName);

TEST(PrinterPortBreak, TheBreakKeyEndsTheProgramBeforeAnyByte) {
  ScriptedPrinter printer;
  ScriptedBreakKey breakKey;
  PrinterPort port(printer, breakKey);
  port.printLine("ab");
  breakKey.down = true;
  std::optional<EndReason> reason;
  try {
    port.printLine("cd");
  } catch (const ProgramEnd& end) {
    reason = end.reason;
  }
  EXPECT_EQ(reason, EndReason::BreakKey);
  EXPECT_EQ(printer.received, "ab\r\n");
}

}  // namespace
}  // namespace parchmentwardenry
