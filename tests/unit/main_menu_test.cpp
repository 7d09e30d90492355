#include "shell/main_menu.h"

#include <gtest/gtest.h>

#include "tests/support/program_fixture.h"

namespace parchmentwardenry {
namespace {

using testing::ProgramFixture;
using testing::rowText;
using testing::screenDifference;

constexpr char topLeft = '\xDA', topRight = '\xBF', bottomLeft = '\xC0', bottomRight = '\xD9';
constexpr char horizontal = '\xC4', vertical = '\xB3';

std::string rule(std::size_t count) {
  return std::string(count, horizontal);
}

void expectColors(const Screen& screen, int row, int from, int to, int color) {
  for (int column = from; column <= to; ++column) {
    EXPECT_EQ(screen.at(row, column).foreground, color) << "row " << row << ", column " << column;
    EXPECT_EQ(screen.at(row, column).background, 0) << "row " << row << ", column " << column;
  }
}

class MainMenuTest : public ProgramFixture {};

TEST_F(MainMenuTest, DrawsTheFramedMenuInItsColours) {
  run({});
  const Screen& menu = atAnswer(0);
  EXPECT_EQ(menu.mode, DisplayMode::Text);
  const std::string top = topLeft + rule(26) + "[ Parchmentwardenry ]" + rule(30) + topRight;
  EXPECT_EQ(rowText(menu, 1, 1, 79), top);
  expectColors(menu, 1, 1, 29, 11);
  expectColors(menu, 1, 30, 46, 14);
  expectColors(menu, 1, 47, 79, 11);
  const char* const labels[] = {"A:", "C:", "D:", "M:", "R:", "S:", "X:"};
  const char* const texts[] = {"Print one Player's Assets Sheet",
                               "Print one Character Sheet",
                               "Print one Dungeon Master's Room Info Sheet",
                               "Print one Monster Information Sheet",
                               "Print one Random Encounter Chart",
                               "Print one Spell Book",
                               "Exit to DOS"};
  for (int row = 2; row <= 8; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const std::string text = texts[row - 2];
    const int textEnd = 6 + static_cast<int>(text.size());
    EXPECT_EQ(rowText(menu, row, 1, 1), std::string(1, vertical));
    EXPECT_EQ(rowText(menu, row, 2, 3), "  ");
    EXPECT_EQ(rowText(menu, row, 4, 6), std::string(labels[row - 2]) + " ");
    EXPECT_EQ(rowText(menu, row, 7, textEnd), text);
    EXPECT_EQ(rowText(menu, row, textEnd + 1, 78),
              std::string(static_cast<std::size_t>(78 - textEnd), ' '));
    EXPECT_EQ(rowText(menu, row, 79, 80), std::string(1, vertical) + " ");
    expectColors(menu, row, 1, 1, 11);
    expectColors(menu, row, 4, 5, 12);
    expectColors(menu, row, 7, textEnd, 15);
    expectColors(menu, row, 79, 79, 11);
  }
  EXPECT_EQ(rowText(menu, 9, 1, 79), bottomLeft + rule(77) + bottomRight);
  expectColors(menu, 9, 1, 79, 11);
  EXPECT_EQ(rowText(menu, 11, 1, 30), "Enter Letter of your choice ? ");
  expectColors(menu, 11, 1, 28, 1);
  expectColors(menu, 11, 29, 30, 2);
  for (int row : {10, 12, 13, 20, 25}) EXPECT_EQ(rowText(menu, row), std::string(80, ' ')) << row;
  for (int row = 1; row <= 9; ++row) EXPECT_EQ(menu.at(row, 80).character, ' ') << row;
  EXPECT_EQ(menu.cursor, (CursorPosition{11, 31}));
  EXPECT_TRUE(menu.cursorVisible);
}

TEST_F(MainMenuTest, AnAnswerThatMatchesNoLetterRedrawsTheSameMenu) {
  run({"c ", "cc", "Character", "", "z"});
  const Screen& first = atAnswer(0);
  for (std::size_t answer = 1; answer <= 5; ++answer) {
    const Screen& again = atAnswer(answer);
    EXPECT_EQ(screenDifference(again, first), "") << "answer " << answer;
    EXPECT_EQ(again.cursor, first.cursor);
  }
}

struct Dispatch {
  std::string answer;
  std::string rowOne;  // what row 1 starts with at the next answer
};

class MenuDispatchTest : public ProgramFixture, public ::testing::WithParamInterface<Dispatch> {};

TEST_P(MenuDispatchTest, EachLetterInEitherCaseStartsItsJob) {
  run({GetParam().answer});
  const std::string& expected = GetParam().rowOne;
  EXPECT_EQ(rowText(atAnswer(1), 1, 1, static_cast<int>(expected.size())), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Letters, MenuDispatchTest,
    ::testing::Values(
        Dispatch{"A", "One Assets sheet"}, Dispatch{"a", "One Assets sheet"},
        Dispatch{"C", "One character sheet"}, Dispatch{"c", "One character sheet"},
        Dispatch{" c", "One character sheet"}, Dispatch{"c,more", "One character sheet"},
        Dispatch{"D", "One Dungeon Master Sheet"}, Dispatch{"d", "One Dungeon Master Sheet"},
        Dispatch{"M", "One Monster Information sheet"},
        Dispatch{"m", "One Monster Information sheet"}, Dispatch{"R", "One random monster chart"},
        Dispatch{"r", "One random monster chart"}, Dispatch{"S", "One Spell Book"},
        Dispatch{"s", "One Spell Book"}));

TEST_F(MainMenuTest, ExitAsksForConfirmationOnTheRowBelowTheAnswer) {
  EXPECT_EQ(run({"x", "y"}), exit_status::confirmedExit);
  const Screen& question = atAnswer(1);
  EXPECT_EQ(rowText(question, 11, 1, 31), "Enter Letter of your choice ? x");
  EXPECT_EQ(rowText(question, 12, 1, 26), "Exit to DOS Are you Sure? ");
  expectColors(question, 12, 1, 11, 28);
  expectColors(question, 12, 12, 26, 15);
  EXPECT_EQ(question.cursor, (CursorPosition{12, 27}));
  EXPECT_EQ(finalScreen().cursor, (CursorPosition{13, 1}));
}

TEST_F(MainMenuTest, OnlyYesInEitherCaseEndsTheProgram) {
  EXPECT_EQ(run({"X", "Y"}), exit_status::confirmedExit);
}

TEST_F(MainMenuTest, AnyOtherExitAnswerRedrawsTheMenu) {
  EXPECT_EQ(run({"x", "n", "x", "", "x", "yes", "x", "y "}), testing::MemoryTerminal::noMoreKeys);
  for (std::size_t answer : {2, 4, 6, 8})
    EXPECT_EQ(screenDifference(atAnswer(answer), atAnswer(0)), "") << answer;
}

TEST_F(MainMenuTest, AFaultBeforeTheFrameEndsWithTheErrorReport) {
  terminal.refuseAtShow = 2;  // the first clear of the screen
  EXPECT_EQ(run({}), exit_status::errorReport);
  EXPECT_EQ(rowText(finalScreen(), finalScreen().cursor.row - 1, 1, 7), "Error 5");
}

}  // namespace
}  // namespace parchmentwardenry
