#include <gtest/gtest.h>

#include "shell/display_check.h"
#include "shell/printer_recovery_screen.h"
#include "tests/support/program_fixture.h"

namespace parchmentwardenry {
namespace {

using testing::ProgramFixture;
using testing::rowText;
using testing::screenDifference;

const std::string checkPrinter =
    "An untraped error has occured, please check your printer for problems such as no paper, being "
    "offline, etc. If "
    "you still have problems, Call:";
const std::string charge =
    "The charge is for a diskette (5\xAC inch ONLY please), and the time it takes to restructure "
    "the program.";

std::string padded(std::string_view text) {
  return std::string(text) + std::string(80 - text.size(), ' ');
}

constexpr std::size_t roomSheetBytes = 4120;
// The room sheet's 20th line (the 15th row) starts after a blank line, four lines of title and
// header, and 14 rows of 71 characters, each line ended by two bytes.
constexpr std::size_t roomLine20Start =
    2 + (29 + 2) + (71 + 2) + (71 + 2) + (70 + 2) + 14 * (71 + 2);

class RecoveryTest : public ProgramFixture {
 protected:
  void faultAt(std::size_t byte, std::uint8_t status) { printer.answerAt(byte, status); }
  const Screen& recoveryScreen(std::size_t answer) { return atAnswer(answer); }
};

void expectRecoveryScreen(const Screen& screen, const ContactDetails& contact) {
  EXPECT_EQ(checkPrinter.size(), 141u);
  for (int row = 1; row <= 5; ++row) EXPECT_EQ(rowText(screen, row), std::string(80, ' ')) << row;
  EXPECT_EQ(rowText(screen, 6), checkPrinter.substr(0, 80));
  EXPECT_EQ(rowText(screen, 6, 79, 80), "no");
  EXPECT_EQ(rowText(screen, 7), padded(checkPrinter.substr(80)));
  EXPECT_EQ(rowText(screen, 8), padded(""));
  EXPECT_EQ(rowText(screen, 9), padded(dataLineText(contact)));
  EXPECT_EQ(rowText(screen, 12), padded("If you do not have a modem, please drop a letter to:"));
  EXPECT_EQ(rowText(screen, 14), padded(contact.personName));
  EXPECT_EQ(rowText(screen, 15), padded(contact.streetLine));
  EXPECT_EQ(rowText(screen, 16), padded(contact.cityLine));
  EXPECT_EQ(rowText(screen, 17), padded(contact.postalCode));
  EXPECT_EQ(rowText(screen, 18), padded("ATTN: Pward Problem"));
  for (int row : {10, 11, 13, 19, 21}) EXPECT_EQ(rowText(screen, row), padded("")) << row;
  EXPECT_EQ(rowText(screen, 20, 1, 12), "Try again?  ");
  EXPECT_EQ(screen.cursor, (CursorPosition{20, 12}));
  for (int row = 6; row <= 20; ++row) {
    for (int column = 1; column <= 80; ++column) {
      if (screen.at(row, column).character != ' ') {
        EXPECT_EQ(screen.at(row, column).foreground, 7);
      }
    }
  }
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
  EXPECT_EQ(secondJob.size(), roomSheetBytes);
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
  EXPECT_EQ(run({"a", "n", "n", "n"}), exit_status::displayCheckEnded);
  const Screen& check = atAnswer(3);
  EXPECT_EQ(rowText(check, 20, 1, 13), "Try again? n ");
  EXPECT_EQ(rowText(check, 21, 1, 4), "\xDB\xDB\xDB ");
  EXPECT_EQ(check.at(21, 1).foreground, 20);
  EXPECT_EQ(rowText(check, 22), padded(""));
  EXPECT_EQ(rowText(check, 23), padded("Did your screen just display a flashing box?"));
  EXPECT_EQ(rowText(check, 24, 1, 3), "?  ");
  const Screen& end = finalScreen();
  EXPECT_EQ(rowText(end, 22), charge.substr(0, 80));
  EXPECT_EQ(rowText(end, 23), padded(charge.substr(80)));
  EXPECT_EQ(rowText(end, 18), padded("ATTN:Pward Non-Color"));
  EXPECT_EQ(rowText(end, 14), padded(testing::testContact.personName));
  EXPECT_EQ(rowText(end, 24), padded(""));
  EXPECT_EQ(end.cursor, (CursorPosition{24, 1}));
}

TEST_F(RecoveryTest, AConsoleFaultWhileAJobRunsGoesToTheRecoveryScreen) {
  terminal.refuseWhen = [](const Screen& screen) { return rowText(screen, 2, 1, 7) == "Is your"; };
  run({"c", "n", "y"});
  expectRecoveryScreen(atAnswer(2), testing::testContact);
  EXPECT_EQ(rowText(atAnswer(3), 11, 1, 30), "Enter Letter of your choice ? ");
  EXPECT_EQ(printer.received, "");
}

class DisplayCheckFromMenuTest : public ProgramFixture {
 protected:
  static constexpr int firstFrameShow =
      4;  // after the console's start, the clear and the mode switch
};

TEST_F(DisplayCheckFromMenuTest, AFaultWhileTheFrameIsDrawnRunsTheWholeCheck) {
  terminal.refuseAtShow = firstFrameShow;
  EXPECT_EQ(run({"n"}), exit_status::displayCheckEnded);
  const Screen& check = atAnswer(0);
  EXPECT_EQ(rowText(check, 1), padded("\xDB\xDB\xDB"));
  EXPECT_EQ(check.at(1, 1).foreground, 20);
  EXPECT_EQ(rowText(check, 2), padded(""));
  EXPECT_EQ(rowText(check, 3), padded("Did your screen just display a flashing box?"));
  EXPECT_EQ(rowText(check, 4, 1, 3), "?  ");
  const Screen& end = finalScreen();
  const char* const notice[] = {"This program was designed for at least CGA color ability",
                                "For a Non-Color version, please send $10 dollars to:",
                                "Quill Ashgrove",
                                "17 Lantern Row",
                                "Millbrook, Vale Province",
                                "00000-0000",
                                "ATTN:Pward Non-Color",
                                "",
                                "",
                                ""};
  for (int row = 5; row <= 14; ++row) EXPECT_EQ(rowText(end, row), padded(notice[row - 5])) << row;
  EXPECT_EQ(charge.size(), 101u);
  EXPECT_EQ(rowText(end, 15), charge.substr(0, 80));
  EXPECT_EQ(rowText(end, 16), padded(charge.substr(80)));
  EXPECT_EQ(end.cursor, (CursorPosition{17, 1}));
}

TEST_F(DisplayCheckFromMenuTest, YesRepeatsTheTestBelowUntilTheAnswerIsNo) {
  terminal.refuseAtShow = firstFrameShow;
  EXPECT_EQ(run({"y", "Y", "Y "}), exit_status::displayCheckEnded);
  EXPECT_EQ(rowText(atAnswer(2), 9, 1, 3), "\xDB\xDB\xDB");
  EXPECT_EQ(rowText(atAnswer(2), 11, 1, 44), "Did your screen just display a flashing box?");
  // The notice starts on row 13 and has scrolled up one row by its end.
  EXPECT_EQ(rowText(finalScreen(), 12, 1, 4), "This");
  EXPECT_EQ(rowText(finalScreen(), 23, 1, 21), charge.substr(80));
}

TEST_F(DisplayCheckFromMenuTest, ADisplayWithoutGraphicsModeEndsWithTheErrorReport) {
  terminal.refuseAtShow = firstFrameShow;
  terminal.graphicsMode = false;
  EXPECT_EQ(run({}), exit_status::errorReport);
  // The top border was written when the display refused it; the message follows where it stopped.
  EXPECT_EQ(rowText(finalScreen(), 2, 1, 45), "Now adjusting the Screen to show color.......");
  EXPECT_EQ(rowText(finalScreen(), 3, 1, 7), "Error 5");
}

}  // namespace
}  // namespace parchmentwardenry
