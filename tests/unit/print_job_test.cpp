/*
 * Plays typed lines through the whole program and checks how each sheet is confirmed, aborted and
 * printed. Lines are queued as keys and run plays them, after which the tests look at what was
 * recorded: the screen at each read, the bytes the printer received, and the screen when the first
 * of them arrived. atAnswer counts reads from 0, so 0 is the menu and 1 the confirmation, and each
 * further index depends on how many lines were read before it.
 */
#include "shell/print_job.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/case_name.h"
#include "tests/support/golden.h"
#include "tests/support/program_fixture.h"

namespace parchmentwardenry {
namespace {

using testing::ProgramFixture;
using testing::rowText;
using testing::screenDifference;

class PrintJobTest : public ProgramFixture,
                     public ::testing::WithParamInterface<testing::SheetJob> {
 protected:
  // Answers the confirmation with `answer` and, for the character sheet, its questions.
  void chooseAndAnswer(std::string_view answer) {
    // Lines are only queued here and read during run, so they must stand in the order the program
    // asks: menu letter, confirmation, then the sheet's own questions.
    terminal.typeLine(std::string(1, GetParam().letter));
    terminal.typeLine(answer);
    for (const std::string& line : GetParam().answers) terminal.typeLine(line);
  }
};

TEST_P(PrintJobTest, ShowsTheConfirmationOnRowOneWithThePromptAtTheAnswerColumn) {
  run({std::string(1, GetParam().letter)});
  const Screen& screen = atAnswer(1);
  EXPECT_TRUE(testing::confirmationScreen(GetParam()).shownBy(screen));
  EXPECT_EQ(screen.cursor, (CursorPosition{1, GetParam().answerColumn + 2}));
}

TEST_P(PrintJobTest, YesInEitherCaseAbortsAndTheMenuComesBack) {
  for (const char* yes : {"Y", "y"}) {
    terminal.typeLine(std::string(1, GetParam().letter));
    terminal.typeLine(yes);
  }
  // Each pass queued two lines, so the reads are menu 0, confirmation 1, menu 2, confirmation 3,
  // and menu 4, which finds no key left.
  run({});
  EXPECT_EQ(printer.received, "");
  EXPECT_EQ(screenDifference(atAnswer(2), atAnswer(0)), "");
  EXPECT_EQ(screenDifference(atAnswer(4), atAnswer(0)), "");
}

TEST_P(PrintJobTest, AnyOtherAnswerPrintsTheSheetThenClearsAndRedrawsTheMenu) {
  // Only a lone Y or y aborts; yes, YES and Y with a trailing space all print.
  for (const char* answer : {"N", "n", "", "yes", "YES", "Y "}) {
    SCOPED_TRACE(answer);
    // One fixture serves all the answers, so recordings from the previous pass must go, or the
    // bytes of two jobs would be compared with one golden sheet.
    printer.received.clear();
    terminal.keys.clear();
    terminal.screensAtRead.clear();
    chooseAndAnswer(answer);
    run({});
    EXPECT_EQ(printer.received, testing::goldenBytes(GetParam().golden));
    EXPECT_EQ(printer.jobsEnded, 1);
    printer.jobsEnded = 0;
    EXPECT_EQ(rowText(terminal.screensAtRead.back(), 11, 1, 30), "Enter Letter of your choice ? ");
  }
}

INSTANTIATE_TEST_SUITE_P(Sheets, PrintJobTest, ::testing::ValuesIn(testing::sheetJobs()),
                         testing::caseName);

class PrintJobNoticeTest : public ProgramFixture {};

TEST_F(PrintJobNoticeTest, TheRoomSheetShowsItsNoticeAtRowTwoWhilePrinting) {
  run({"d", "n"});
  // Empty if no byte reached the printer, so the test must stop before dereferencing it.
  ASSERT_TRUE(screenAtFirstByte);
  EXPECT_EQ(rowText(*screenAtFirstByte, 2, 1, 25), "Printing... Please Wait. ");
  EXPECT_EQ(screenAtFirstByte->at(2, 1).foreground, 2);
  EXPECT_EQ(rowText(*screenAtFirstByte, 1, 68, 71), "? n ");
}

TEST_F(PrintJobNoticeTest, TheCharacterSheetShowsItsNoticeBelowTheFourthAnswer) {
  terminal.typeLine("c");
  terminal.typeLine("n");
  for (const std::string& line : testing::characterWithAllSections().answers)
    terminal.typeLine(line);
  run({});
  ASSERT_TRUE(screenAtFirstByte);
  // The confirmation takes row 1 and the four questions rows 2 to 5, which puts the notice on row
  // 6.
  EXPECT_EQ(rowText(*screenAtFirstByte, 6, 1, 36), "Printing in progress.. Please wait. ");
  EXPECT_EQ(screenAtFirstByte->at(6, 1).foreground, 2);
  EXPECT_EQ(printer.received, testing::goldenBytes(testing::characterWithAllSections().golden));
}

TEST_F(PrintJobNoticeTest, SheetsWithoutANoticeLeaveTheConfirmationAndAnswerOnView) {
  run({"s", "no"});
  ASSERT_TRUE(screenAtFirstByte);
  EXPECT_EQ(rowText(*screenAtFirstByte, 1, 55, 66), "abort?? no  ");
  EXPECT_EQ(rowText(*screenAtFirstByte, 2), std::string(80, ' '));
}

}  // namespace
}  // namespace parchmentwardenry
