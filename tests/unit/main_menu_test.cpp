#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/case_name.h"
#include "tests/support/program_fixture.h"

namespace parchmentwardenry {
namespace {

using testing::ProgramFixture;
using testing::rowText;
using testing::screenDifference;

class MainMenuTest : public ProgramFixture {};

TEST_F(MainMenuTest, DrawsTheFramedMenuInItsColours) {
  run({});
  const Screen& menu = atAnswer(0);
  EXPECT_EQ(menu.mode, DisplayMode::Text);
  EXPECT_TRUE(testing::menuScreen().shownBy(menu));
  EXPECT_EQ(menu.cursor, (CursorPosition{11, 31}));
  EXPECT_TRUE(menu.cursorVisible);
}

TEST_F(MainMenuTest, AnAnswerThatMatchesNoLetterRedrawsTheSameMenu) {
  for (const testing::UnknownMenuAnswer& answer : testing::unknownMenuAnswers())
    terminal.typeLine(answer.typed);
  run({});
  const Screen& first = atAnswer(0);
  for (std::size_t answer = 1; answer <= testing::unknownMenuAnswers().size(); ++answer) {
    const Screen& again = atAnswer(answer);
    EXPECT_EQ(screenDifference(again, first), "") << "answer " << answer;
    EXPECT_EQ(again.cursor, first.cursor);
  }
}

struct Dispatch {
  const char* name;
  std::string answer;
  std::string rowOne;  // what row 1 starts with at the next answer
};
void PrintTo(const Dispatch& tested, std::ostream* out) {
  *out << tested.name;
}

class MenuDispatchTest : public ProgramFixture, public ::testing::WithParamInterface<Dispatch> {};

TEST_P(MenuDispatchTest, EachLetterInEitherCaseStartsItsJob) {
  run({GetParam().answer});
  const std::string& expected = GetParam().rowOne;
  EXPECT_EQ(rowText(atAnswer(1), 1, 1, static_cast<int>(expected.size())), expected);
}

const Dispatch dispatches[] = {
    {"UpperA", "A", "One Assets sheet"},
    {"LowerA", "a", "One Assets sheet"},
    {"UpperC", "C", "One character sheet"},
    {"LowerC", "c", "One character sheet"},
    {"BlankThenC", " c", "One character sheet"},
    {"CThenComma", "c,more", "One character sheet"},
    {"UpperD", "D", "One Dungeon Master Sheet"},
    {"LowerD", "d", "One Dungeon Master Sheet"},
    {"UpperM", "M", "One Monster Information sheet"},
    {"LowerM", "m", "One Monster Information sheet"},
    {"UpperR", "R", "One random monster chart"},
    {"LowerR", "r", "One random monster chart"},
    {"UpperS", "S", "One Spell Book"},
    {"LowerS", "s", "One Spell Book"},
};

INSTANTIATE_TEST_SUITE_P(Letters, MenuDispatchTest, ::testing::ValuesIn(dispatches),
                         testing::caseName);

TEST_F(MainMenuTest, ExitAsksForConfirmationOnTheRowBelowTheAnswer) {
  EXPECT_EQ(run({"x", "y"}), EndReason::ExitConfirmed);
  const Screen& question = atAnswer(1);
  EXPECT_TRUE(testing::exitQuestionScreen().shownBy(question));
  EXPECT_EQ(question.cursor, (CursorPosition{12, 27}));
  EXPECT_EQ(finalScreen().cursor, (CursorPosition{13, 1}));
}

class ExitAnswerTest : public ProgramFixture,
                       public ::testing::WithParamInterface<testing::ExitAnswer> {};

TEST_P(ExitAnswerTest, OnlyYesEndsTheProgramAndAnyOtherAnswerRedrawsTheMenu) {
  const EndReason reason = run({"x", GetParam().typed});
  if (GetParam().ends) {
    EXPECT_EQ(reason, EndReason::ExitConfirmed);
  } else {
    EXPECT_EQ(reason, testing::MemoryTerminal::noMoreKeys);
    EXPECT_EQ(screenDifference(atAnswer(2), atAnswer(0)), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitAnswerTest, ::testing::ValuesIn(testing::exitAnswers()),
                         testing::caseName);

TEST_F(MainMenuTest, AFaultBeforeTheFrameEndsWithTheErrorReport) {
  // The display refuses the first screen the menu shows, its clearing of the screen.
  terminal.refuseWhen = [](const Screen&) { return true; };
  EXPECT_EQ(run({}), EndReason::ErrorReport);
  EXPECT_EQ(rowText(finalScreen(), finalScreen().cursor.row - 1, 1, 7), "Error 5");
}

}  // namespace
}  // namespace parchmentwardenry
