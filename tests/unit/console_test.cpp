#include "console/console.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "console/program_end.h"
#include "tests/support/case_name.h"
#include "tests/support/memory_terminal.h"

namespace parchmentwardenry {
namespace {

using testing::MemoryTerminal;
using testing::rowText;

class ConsoleTest : public ::testing::Test {
 protected:
  std::string answerTo(std::string_view typed) {
    terminal.typeLine(typed);
    return console.readAnswer();
  }
  const Screen& screen() const { return terminal.lastShown(); }
  CursorPosition cursor() const { return screen().cursor; }

  MemoryTerminal terminal;
  Console console{terminal};
};

struct AnswerCase {
  const char* name;
  std::string typed;
  std::string answer;
};
void PrintTo(const AnswerCase& tested, std::ostream* out) {
  *out << tested.name;
}

class AnswerRuleTest : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(AnswerRuleTest, CutsTheAnswerFromTheTypedLine) {
  EXPECT_EQ(answerOf(GetParam().typed), GetParam().answer);
}

const AnswerCase answerCases[] = {
    {"LeadingBlankSkipped", " y", "y"},
    {"TrailingBlankKept", "y ", "y "},
    {"CommaEndsIt", "y,n", "y"},
    {"EmptyLine", "", ""},
    {"OnlyBlanks", "   ", ""},
    {"LeadingControlCharactersSkipped", "\t\n y", "y"},
    {"QuotesTakenOff", "\"y\"", "y"},
    {"BlankInQuotesKept", "\" y\"", " y"},
    {"ClosingQuoteEndsIt", "\"y\"n", "y"},
    {"CommaInQuotesKept", "\"y,n", "y,n"},
    {"LoneQuote", " \"", ""},
    {"LeadingComma", ",y", ""},
    {"BlankBeforeCommaKept", "c , more", "c "},
    {"WholeWord", "yes", "yes"},
    {"BlanksAroundLetter", "  N ", "N "},
};

INSTANTIATE_TEST_SUITE_P(Lines, AnswerRuleTest, ::testing::ValuesIn(answerCases),
                         testing::caseName);

TEST_F(ConsoleTest, StartsBlankInWhiteOnBlackWithTheCursorHidden) {
  EXPECT_EQ(screen().at(1, 1), (Cell{' ', 7, 0}));
  EXPECT_EQ(cursor(), (CursorPosition{1, 1}));
  EXPECT_FALSE(screen().cursorVisible);
}

struct WrapCase {
  const char* name;
  int column;
  int length;
  CursorPosition start;  // where the text's first character lands
};
void PrintTo(const WrapCase& tested, std::ostream* out) {
  *out << tested.name;
}

class WrapTest : public ConsoleTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(WrapTest, ATextThatWouldPassColumn80StartsOnTheNextRow) {
  const WrapCase& c = GetParam();
  console.moveCursor(3, c.column);
  console.writeText(std::string(static_cast<std::size_t>(c.length), 'x'));
  EXPECT_EQ(screen().at(c.start.row, c.start.column).character, 'x');
  if (c.start.column > 1) {
    EXPECT_EQ(screen().at(c.start.row, c.start.column - 1).character, ' ');
  }
  if (c.start.row == 4) {
    EXPECT_EQ(screen().at(3, c.column).character, ' ') << "nothing is written on the row it leaves";
  }
}

const WrapCase wrapCases[] = {
    {"EndsInColumn80", 30, 51, {3, 30}},
    {"OnePastColumn80", 30, 52, {4, 1}},
    {"WellPastColumn80", 30, 60, {4, 1}},
    {"WholeRowFromColumn1", 1, 80, {3, 1}},
    {"WholeRowFromColumn2", 2, 80, {4, 1}},
    // longer than a row: written where the cursor stands
    {"LongerThanARow", 30, 141, {3, 30}},
};

INSTANTIATE_TEST_SUITE_P(Cases, WrapTest, ::testing::ValuesIn(wrapCases), testing::caseName);

TEST_F(ConsoleTest, WritingColumn80MovesToTheNextRowSoAnEndLineLeavesAnEmptyRow) {
  console.writeText(std::string(80, 'a'));
  EXPECT_EQ(cursor(), (CursorPosition{2, 1}));
  console.endLine();
  EXPECT_EQ(cursor(), (CursorPosition{3, 1}));
}

TEST_F(ConsoleTest, ALongTextWrapsAfterColumn80) {
  const std::string text(141, 'm');
  console.writeText(text);
  EXPECT_EQ(rowText(screen(), 1), std::string(80, 'm'));
  EXPECT_EQ(rowText(screen(), 2, 1, 61), std::string(61, 'm'));
  EXPECT_EQ(cursor(), (CursorPosition{2, 62}));
}

TEST_F(ConsoleTest, GoingBelowRow24ScrollsRows1To24AndLeavesRow25) {
  console.moveCursor(25, 1);
  console.writeText("bottom");
  console.moveCursor(1, 1);
  for (int row = 1; row <= 24; ++row) {
    console.writeText("row " + std::to_string(row));
    console.endLine();
  }
  console.setColor(3);
  console.writeText("last");
  console.endLine();
  EXPECT_EQ(rowText(screen(), 1, 1, 5), "row 3");  // two rows went off the top
  EXPECT_EQ(rowText(screen(), 23, 1, 4), "last");
  EXPECT_EQ(rowText(screen(), 24, 1, 4), "    ");
  EXPECT_EQ(screen().at(24, 1).foreground, 3) << "the new row is blanked in the current colour";
  EXPECT_EQ(rowText(screen(), 25, 1, 6), "bottom");
  EXPECT_EQ(cursor(), (CursorPosition{24, 1}));
}

TEST_F(ConsoleTest, ABellShowsNothingAndQueuesATone) {
  console.moveCursor(4, 10);
  console.writeText("\a");
  EXPECT_EQ(terminal.tones, 1);
  EXPECT_EQ(cursor(), (CursorPosition{4, 10}));
  EXPECT_EQ(screen().at(4, 10).character, ' ');
}

TEST_F(ConsoleTest, ClearScreenBlanksInTheCurrentColourAndHomesTheCursor) {
  console.writeText("text");
  console.setColor(15, 1);
  console.clearScreen();
  EXPECT_EQ(screen().at(1, 1), (Cell{' ', 15, 1}));
  EXPECT_EQ(screen().at(25, 80), (Cell{' ', 15, 1}));
  EXPECT_EQ(cursor(), (CursorPosition{1, 1}));
}

TEST_F(ConsoleTest, OutOfRangeColoursAndPositionsAreRefused) {
  EXPECT_THROW(console.setColor(32), ConsoleFault);
  EXPECT_THROW(console.setColor(7, 16), ConsoleFault);
  EXPECT_THROW(console.setColor(-1), ConsoleFault);
  EXPECT_NO_THROW(console.setColor(31, 15));
  for (const auto& [row, column] : {std::pair{0, 1}, {26, 1}, {1, 0}, {1, 81}}) {
    EXPECT_THROW(console.moveCursor(row, column), ConsoleFault) << row << "," << column;
  }
  EXPECT_NO_THROW(console.moveCursor(25, 80));
}

TEST_F(ConsoleTest, AModeSwitchClearsAndResetsTheColourButTheSameModeDoesNothing) {
  console.setTextMode();
  console.setColor(14);
  console.writeText("kept");
  console.setTextMode();
  EXPECT_EQ(rowText(screen(), 1, 1, 4), "kept");
  console.setGraphicsMode();
  EXPECT_EQ(screen().mode, DisplayMode::Graphics);
  EXPECT_THROW(console.setColor(7), ConsoleFault);
  console.setTextMode();
  EXPECT_EQ(rowText(screen(), 1, 1, 4), "    ");
  EXPECT_EQ(cursor(), (CursorPosition{1, 1}));
  console.writeText("x");
  EXPECT_EQ(screen().at(1, 1).foreground, 7);
}

TEST_F(ConsoleTest, ADisplayWithoutGraphicsModeRefusesIt) {
  terminal.graphicsMode = false;
  EXPECT_THROW(console.setGraphicsMode(), ConsoleFault);
  EXPECT_NE(screen().mode, DisplayMode::Graphics);
}

TEST_F(ConsoleTest, ReadAnswerPromptsEchoesAndEndsTheLine) {
  console.moveCursor(11, 29);
  console.setColor(2);
  EXPECT_EQ(answerTo("c"), "c");
  EXPECT_EQ(rowText(screen(), 11, 29, 31), "? c");
  EXPECT_EQ(screen().at(11, 31).foreground, 2);
  EXPECT_EQ(cursor(), (CursorPosition{12, 1}));
  EXPECT_FALSE(screen().cursorVisible);
  ASSERT_FALSE(terminal.screensAtRead.empty());
  EXPECT_TRUE(terminal.screensAtRead.front().cursorVisible);
  EXPECT_EQ(terminal.screensAtRead.front().cursor, (CursorPosition{11, 31}));
}

TEST_F(ConsoleTest, BackspaceAndLeftArrowEraseTheLastCharacterAndEscErasesAll) {
  for (unsigned char c : std::string("abc")) terminal.keys.push_back(Key::of(c));
  terminal.keys.push_back(Key::backspace());
  terminal.keys.push_back(Key::leftArrow());
  terminal.keys.push_back(Key::of('d'));
  terminal.keys.push_back(Key::escape());
  terminal.keys.push_back(Key::backspace());  // nothing left to erase
  terminal.keys.push_back(Key::of('y'));
  terminal.keys.push_back(Key::enter());
  EXPECT_EQ(console.readAnswer(), "y");
  EXPECT_EQ(rowText(screen(), 1, 1, 5), "? y  ");
}

TEST_F(ConsoleTest, BackspaceReachesBackOverAWrappedEcho) {
  console.moveCursor(5, 77);
  for (unsigned char c : std::string("abcd")) terminal.keys.push_back(Key::of(c));
  terminal.keys.push_back(Key::backspace());
  terminal.keys.push_back(Key::backspace());
  terminal.keys.push_back(Key::of('z'));
  terminal.keys.push_back(Key::enter());
  EXPECT_EQ(console.readAnswer(), "abz");
  EXPECT_EQ(rowText(screen(), 5, 77, 80), "? ab");
  EXPECT_EQ(rowText(screen(), 6, 1, 2), "z ");
}

TEST_F(ConsoleTest, ARefusalWhileAnAnswerIsTypedLeavesTheCursorHidden) {
  terminal.typeLine("ab");
  terminal.refuseWhen = [](const Screen& shown) { return shown.at(1, 3).character == 'a'; };
  EXPECT_THROW(console.readAnswer(), ConsoleFault);
  EXPECT_FALSE(screen().cursorVisible);
  console.clearScreen();
  EXPECT_FALSE(terminal.shown->cursorVisible);
}

TEST_F(ConsoleTest, CharactersBeyond255AreIgnored) {
  const std::string typed(300, 'q');
  EXPECT_EQ(answerTo(typed), std::string(255, 'q'));
}

TEST_F(ConsoleTest, EchoAtTheBottomScrollsAndErasingStillFindsTheCharacter) {
  console.moveCursor(24, 70);
  for (int i = 0; i < 12; ++i) terminal.keys.push_back(Key::of('e'));
  terminal.keys.push_back(Key::escape());
  terminal.keys.push_back(Key::enter());
  EXPECT_EQ(console.readAnswer(), "");
  EXPECT_EQ(rowText(screen(), 23, 70, 80), "?          ");
  EXPECT_EQ(rowText(screen(), 24, 1, 3), "   ");
}

TEST_F(ConsoleTest, TheBreakKeyEndsTheProgramAtTheNextText) {
  terminal.breakDown = true;
  console.clearScreen();
  console.moveCursor(2, 2);
  try {
    console.writeText("never shown");
    FAIL() << "the break key was ignored";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.reason, EndReason::BreakKey);
  }
  EXPECT_EQ(rowText(screen(), 2, 2, 6), "     ");
}

TEST_F(ConsoleTest, ABreakWhileAnAnswerIsTypedActsAfterTheAnswer) {
  terminal.typeLine("n");
  terminal.onKey = [this](const Key& key) {
    if (key.kind == Key::Kind::Character) terminal.breakDown = true;
  };
  EXPECT_EQ(console.readAnswer(), "n");
  EXPECT_THROW(console.writeText("next"), ProgramEnd);
}

TEST_F(ConsoleTest, TheErrorReportStandsOnANewLineAndEndsTheProgram) {
  console.writeText("drawing");
  std::optional<EndReason> reason;
  try {
    console.reportError(ConsoleFault("setColor 40 on 0"));
  } catch (const ProgramEnd& end) {
    reason = end.reason;
  }
  EXPECT_EQ(reason, EndReason::ErrorReport);
  EXPECT_EQ(rowText(screen(), 2, 1, 7), "Error 5");
  EXPECT_NE(rowText(screen(), 2).find("setColor 40"), std::string::npos);
}

}  // namespace
}  // namespace parchmentwardenry
