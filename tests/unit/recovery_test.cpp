#include <gtest/gtest.h>

#include "shell/display_check.h"
#include "shell/printer_recovery_screen.h"
#include "tests/support/golden.h"
#include "tests/support/program_fixture.h"

namespace parchmentwardenry {
namespace {

using testing::ProgramFixture;
using testing::rowText;
using testing::screenDifference;

// The room sheet's 20th line (the 15th row) starts after a blank line, four lines of title and
// header, and 14 rows of 71 characters, each line ended by two bytes.
constexpr std::size_t roomLine20Start =
    2 + (29 + 2) + (71 + 2) + (71 + 2) + (70 + 2) + 14 * (71 + 2);

class RecoveryTest : public ProgramFixture {
 protected:
  const testing::Contact contact = testing::shownContact(testing::testContact);
  void faultAt(std::size_t byte, std::uint8_t status) { printer.answerAt(byte, status); }
  const Screen& recoveryScreen(std::size_t answer) { return atAnswer(answer); }
};

void expectRecoveryScreen(const Screen& screen, const ContactDetails& contact) {
  EXPECT_TRUE(testing::recoveryScreen(testing::shownContact(contact)).shownBy(screen));
  EXPECT_EQ(screen.cursor, (CursorPosition{20, 12}));
}

TEST_F(RecoveryTest, EveryFaultKindShowsTheSameScreenWithFourBells) {
  const std::uint8_t statuses[] = {0x20, 0x08, 0x01, 0x28, 0x29};
  std::size_t byte = 0;
  for (std::uint8_t status : statuses) {
    faultAt(byte, status);
    terminal.typeLine("d");
    terminal.typeLine("n");
    terminal.typeLine("y");
    byte += 100;  // each job gets a little further
  }
  run({});
  for (std::size_t job = 0; job < std::size(statuses); ++job) {
    SCOPED_TRACE("job " + std::to_string(job));
    expectRecoveryScreen(recoveryScreen(job * 3 + 2), testing::testContact);
    EXPECT_EQ(screenDifference(recoveryScreen(job * 3 + 2), recoveryScreen(2)), "");
  }
  EXPECT_EQ(terminal.tones, 4 * static_cast<int>(std::size(statuses)));
  EXPECT_EQ(rowText(atAnswer(15), 11, 1, 30), "Enter Letter of your choice ? ");
  EXPECT_EQ(printer.jobsEnded, 5);
}

TEST_F(RecoveryTest, AFaultInTheTwentiethLineLeavesTheAcceptedPrefixAndTheNextJobPrintsAll) {
  const std::size_t refused = roomLine20Start + 10;
  faultAt(refused, 0x20);
  run({"d", "n", "Y", "d", "n"});
  ASSERT_GE(printer.received.size(), refused);
  const std::string firstJob = printer.received.substr(0, refused);
  EXPECT_EQ(firstJob.substr(firstJob.size() - 10), std::string(7, '_') + ":__");
  EXPECT_EQ(std::count(firstJob.begin(), firstJob.end(), '\n'), 19);
  // The printer stands at column 10: the next job's 0-length first line continues that line.
  const std::string secondJob = printer.received.substr(refused);
  EXPECT_EQ(secondJob.size(), testing::goldenBytes(testing::sheetJob('d').golden).size());
  EXPECT_EQ(port.column(), 0);
}

TEST_F(RecoveryTest, ALongDataLineStillFitsItsRow) {
  const ContactDetails longContact{testing::testContact.personName, testing::testContact.streetLine,
                                   testing::testContact.cityLine, testing::testContact.postalCode,
                                   "+1 555 0199 ext 44710, 2400 baud."};
  ASSERT_EQ(dataLineText(longContact).size(), 79u);
  faultAt(0, 0x01);
  run({"m", "n", "y"}, longContact);
  expectRecoveryScreen(atAnswer(2), longContact);
}

TEST_F(RecoveryTest, AnyOtherAnswerRunsTheDisplayCheckBelowTheScreen) {
  faultAt(0, 0x08);
  EXPECT_EQ(run({"a", "n", "n", "n"}), EndReason::DisplayCheckEnded);
  EXPECT_TRUE(testing::displayCheckBelowRecovery(contact).shownBy(atAnswer(3)));
  EXPECT_TRUE(testing::noticeAfterScrolling(contact).shownBy(finalScreen()));
  EXPECT_EQ(finalScreen().cursor, (CursorPosition{24, 1}));
}

TEST_F(RecoveryTest, AConsoleFaultWhileAJobRunsGoesToTheRecoveryScreen) {
  terminal.refuseWhen = [](const Screen& screen) { return rowText(screen, 2, 1, 7) == "Is your"; };
  run({"c", "n", "y"});
  expectRecoveryScreen(atAnswer(2), testing::testContact);
  EXPECT_EQ(rowText(atAnswer(3), 11, 1, 30), "Enter Letter of your choice ? ");
  EXPECT_EQ(printer.received, "");
}

// Keys typed before a fault screen began (Enter held down at the abort question, or pressed
// while the sheet printed) never answer it; keys typed once it is drawn do.
TEST_F(RecoveryTest, KeysTypedBeforeTheFaultAreDiscardedOnceBeforeTheScreenIsDrawn) {
  faultAt(0, 0x20);
  terminal.typedAhead = {2};  // the two empty answers
  EXPECT_EQ(run({"a", "n", "", "", "y"}), testing::MemoryTerminal::noMoreKeys);
  expectRecoveryScreen(atAnswer(2), testing::testContact);
  EXPECT_EQ(rowText(atAnswer(3), 11, 1, 30), "Enter Letter of your choice ? ");
  ASSERT_EQ(terminal.screensAtDiscard.size(), 1u);
  EXPECT_EQ(rowText(terminal.screensAtDiscard[0], 1, 1, 16), "One Assets sheet");
  EXPECT_EQ(rowText(terminal.screensAtDiscard[0], 6, 1, 2), "  ");
}

TEST_F(RecoveryTest, TheDisplayCheckDiscardsWhatWasTypedAfterTheRecoveryScreensAnswer) {
  faultAt(0, 0x20);
  terminal.typedAhead = {0, 2};  // nothing before the recovery screen, then "n" before the check
  EXPECT_EQ(run({"a", "n", "n", "n", "y", "n"}), EndReason::DisplayCheckEnded);
  EXPECT_TRUE(terminal.keys.empty()) << "the check was answered by the key typed ahead of it";
  ASSERT_EQ(terminal.screensAtDiscard.size(), 2u);
  EXPECT_EQ(rowText(terminal.screensAtDiscard[1], 20, 1, 12), "Try again? n");
  EXPECT_EQ(rowText(terminal.screensAtDiscard[1], 21, 1, 3), "   ");
}

TEST_F(RecoveryTest, TheMenuTheJobsQuestionsAndTheSheetKeepTypeAhead) {
  terminal.typedAhead = {100};
  run({"c", "n", "y", "n", "n", "n", "x", "n"});
  EXPECT_TRUE(terminal.screensAtDiscard.empty());
  EXPECT_EQ(printer.jobsEnded, 1);
}

class DisplayCheckFromMenuTest : public ProgramFixture {
 protected:
  const testing::Contact contact = testing::shownContact(testing::testContact);
  // Refuses the first screen of the menu's frame: the one its top border reaches.
  void refuseTheFrame() {
    terminal.refuseWhen = [](const Screen& screen) {
      return unicodeOf(screen.at(1, 1).character) == U'┌';
    };
  }
};

TEST_F(DisplayCheckFromMenuTest, AFaultWhileTheFrameIsDrawnRunsTheWholeCheck) {
  refuseTheFrame();
  EXPECT_EQ(run({"n"}), EndReason::DisplayCheckEnded);
  testing::ExpectedScreen check;
  putDisplayCheck(check, 1);
  EXPECT_TRUE(check.shownBy(atAnswer(0)));
  putDisplayCheck(check, 1, "n");
  putNonColourNotice(check, 5, contact);
  EXPECT_TRUE(check.shownBy(finalScreen()));
  EXPECT_EQ(finalScreen().cursor, (CursorPosition{17, 1}));
}

TEST_F(DisplayCheckFromMenuTest, YesRepeatsTheTestBelowUntilTheAnswerIsNo) {
  refuseTheFrame();
  terminal.typedAhead = {2};  // an "n" typed at the menu before the frame failed
  EXPECT_EQ(run({"n", "y", "Y", "Y "}), EndReason::DisplayCheckEnded);
  testing::ExpectedScreen third;
  for (const auto& [row, answer] : {std::pair{1, "y"}, std::pair{5, "Y"}, std::pair{9, ""}})
    putDisplayCheck(third, row, answer);
  EXPECT_TRUE(third.shownBy(atAnswer(2)));
  // One discard as the check began: none between its questions.
  EXPECT_EQ(terminal.screensAtDiscard.size(), 1u);
  // The notice starts on row 13 and has scrolled up one row by its end.
  testing::ExpectedScreen end;
  for (const auto& [row, answer] : {std::pair{4, "Y"}, std::pair{8, "Y"}})
    putDisplayCheck(end, row, answer);
  end.put(2, 1, "Did your screen just display a flashing box?", testing::color::white);
  end.put(3, 1, "? y", testing::color::white);
  putNonColourNotice(end, 12, contact);
  EXPECT_TRUE(end.shownBy(finalScreen()));
}

TEST_F(DisplayCheckFromMenuTest, ADisplayWithoutGraphicsModeEndsWithTheErrorReport) {
  refuseTheFrame();
  terminal.graphicsMode = false;
  EXPECT_EQ(run({}), EndReason::ErrorReport);
  // The top border was written when the display refused it; the message follows where it stopped.
  EXPECT_EQ(rowText(finalScreen(), 2, 1, 45), "Now adjusting the Screen to show color.......");
  EXPECT_EQ(rowText(finalScreen(), 3, 1, 7), "Error 5");
}

}  // namespace
}  // namespace parchmentwardenry
