#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/e2e/stalled_printer.h"
#include "tests/support/golden.h"

namespace parchmentwardenry::e2e {
namespace {

// --- A change of the terminal's size ---

using ResizeTest = ProgramTest;

TEST_F(ResizeTest, ShrinkingBelowTheScreenAndGrowingBackRepaintsTheMenuExactly) {
  PtySession& s = startAtMenu();
  const std::size_t before = s.output().size();
  s.resize(20, 60);
  EXPECT_TRUE(s.waitUntil([&] { return s.output().size() > before; })) << "no repaint at 60x20";
  s.resize(screenRows, screenColumns);
  // Columns 61-80 and rows 21-25 came back blank: only a repaint of everything restores them.
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  ASSERT_TRUE(keysEchoedAtMenu());
  EXPECT_TRUE(exitsFromMenu());
}

TEST_F(ResizeTest, KeysTypedWhileTheNoticeShowsAreDroppedAndTheScreenComesBackAsItWas) {
  PtySession& s = startAtMenu();
  s.type("ab");
  ASSERT_TRUE(waitForScreen(menuWithTyped("ab"), {11, 33}));
  ASSERT_TRUE(shrinksToTheNotice(s));
  // Acted on, they would erase the answer and choose the character sheet.
  s.type(
      "\x7f\x7f\x7f"
      "c\r");
  ASSERT_TRUE(s.waitUntil([&] { return s.unreadInput() == 0; })) << "the keys were not read";
  // The window grows back only once the program is done with the keys and waits for more, as
  // after a pause of the user's: they must be dropped as they are read, not by the growing back.
  ASSERT_TRUE(s.waitUntil([&] { return s.programWaitsForKeys(); })) << "waits for no keys";
  s.resize(screenRows, screenColumns);
  ASSERT_TRUE(waitForScreen(menuWithTyped("ab"), {11, 33}));
  s.waitUntil([] { return false; }, 200ms);
  EXPECT_TRUE(waitForScreen(menuWithTyped("ab"), {11, 33})) << "keys typed meanwhile acted on";
  s.type("\x7f\x7f");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

// A window shorter than the notice shows as many of its rows as it has: one more would scroll
// the first away, one fewer would leave the last row blank. A word wider than the window is
// broken across rows, so that no character is lost at the last column.
struct ShortWindow {
  int rows;
  int columns;
  std::vector<std::string> shown;
};

void PrintTo(const ShortWindow& window, std::ostream* out) {
  *out << window.columns << "x" << window.rows;
}

class ShortWindowTest : public ProgramTest, public ::testing::WithParamInterface<ShortWindow> {};

TEST_P(ShortWindowTest, TheNoticeTakesExactlyTheWindowsRows) {
  const ShortWindow& window = GetParam();
  PtySession& s = startAtMenu();
  s.resize(window.rows, window.columns);
  const auto shownExactly = [&] {
    for (int row = 1; row <= window.rows; ++row) {
      std::string expected = window.shown[static_cast<std::size_t>(row - 1)];
      expected.resize(static_cast<std::size_t>(window.columns), ' ');
      if (toUtf8(s.rowText(row)) != expected) return false;
    }
    return true;
  };
  EXPECT_TRUE(s.waitUntil(shownExactly)) << s.dump();
  s.waitUntil([] { return false; }, 100ms);
  EXPECT_TRUE(shownExactly()) << s.dump();
  s.resize(screenRows, screenColumns);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

INSTANTIATE_TEST_SUITE_P(
    Windows, ShortWindowTest,
    ::testing::Values(
        ShortWindow{3, 10, {"The", "terminal", "must be at"}},
        ShortWindow{2, 20, {"The terminal must be", "at least 80x25; it"}},
        ShortWindow{1, 40, {"The terminal must be at least 80x25; it"}},
        ShortWindow{8, 7, {"The", "termina", "l must", "be at", "least", "80x25;", "it is", "7x8"}},
        ShortWindow{
            10,
            5,
            {"The", "termi", "nal", "must", "be at", "least", "80x25", "; it", "is", "5x10"}},
        ShortWindow{2, 5, {"The", "termi"}}),
    [](const ::testing::TestParamInfo<ShortWindow>& param) {
      return std::to_string(param.param.columns) + "x" + std::to_string(param.param.rows);
    });

// --- A window too small while printing ---

// How long the short time-out program's printer waits for progress.
constexpr std::chrono::milliseconds shortTimeout = 1s;

class ShrinkTest : public StalledPrinterTest {
 protected:
  // What an ending signal leaves at 60x20: the notice, the lines written after the program gave
  // the terminal back, the shell's line below them, and the terminal as it was found.
  void expectTheNoticeWithTheShellBelowIt(const std::vector<std::string>& linesAfter = {}) {
    PtySession& s = session();
    EXPECT_TRUE(settingsRestored());
    EXPECT_EQ(s.statusFlagsAtEnd(), s.statusFlagsAtStart()) << "the terminal's file status flags";
    EXPECT_TRUE(s.cursorVisible());
    std::vector<std::string> rows = {"The terminal must be at least 80x25; it is 60x20 now."};
    rows.insert(rows.end(), linesAfter.begin(), linesAfter.end());
    rows.resize(20);
    for (std::size_t row = 0; row < rows.size(); ++row) {
      rows[row].resize(60, ' ');
      EXPECT_EQ(toUtf8(s.rowText(static_cast<int>(row) + 1)), rows[row])
          << "row " << row + 1 << "\n"
          << s.dump();
    }
    const CursorPosition shellLine{2 + static_cast<int>(linesAfter.size()), 1};
    EXPECT_EQ(s.cursor(), shellLine) << s.dump();
  }
};

TEST_F(ShrinkTest, ANoticeStandsInForTheScreenWhilePrintingGoesOnAndTheScreenComesBackWhole) {
  ASSERT_NO_FATAL_FAILURE(startPrintingIntoStalledFifo());
  PtySession& s = session();
  s.resize(20, 60);
  const std::string notice = "The terminal must be at least 80x25; it is 60x20 now.";
  ASSERT_TRUE(s.waitUntil([&] { return toUtf8(s.rowText(1)).starts_with(notice + " "); }))
      << s.dump();

  // The sheet goes on to its end and the program to its menu, which the notice still replaces.
  const std::size_t sheetBytes = testing::goldenBytes(sheetJob('m').golden).size();
  EXPECT_EQ(readPrintout(sheetBytes).size(), sheetBytes);
  s.waitUntil([] { return false; }, 200ms);
  EXPECT_TRUE(toUtf8(s.rowText(1)).starts_with(notice)) << s.dump();
  for (int row = 2; row <= 20; ++row)
    EXPECT_EQ(toUtf8(s.rowText(row)), std::string(60, ' ')) << "row " << row << "\n" << s.dump();

  // Narrower still, the notice's words wrap.
  s.resize(20, 30);
  EXPECT_TRUE(s.waitUntil([&] {
    return toUtf8(s.rowText(1)) == "The terminal must be at least " &&
           toUtf8(s.rowText(2)).starts_with("80x25; it is 30x20 now. ");
  })) << s.dump();

  s.resize(screenRows, screenColumns);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

// Continued in the foreground with the window still too small, while it prints, the program
// draws the notice again over what the shell wrote as the printer's wait goes on, and then takes
// the ending signal sent while it waited in the background. It leaves the notice on view, with the
// shell below it.
TEST_F(ShrinkTest, ContinuedTooSmallItDrawsTheNoticeAgainAndLeavesItWithTheShellBelowIt) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = true;
  ASSERT_NO_FATAL_FAILURE(startPrintingIntoStalledFifo(options));
  PtySession& s = session();
  ASSERT_TRUE(shrinksToTheNotice(s));
  // Stopped from outside, then continued in the background, where it stops again; the shell
  // clears the window meanwhile.
  s.sendSignal(SIGSTOP);
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; }));
  s.writeToTerminal("\x1b[2J\x1b[H$ bg\r\n");
  ASSERT_TRUE(continuedInTheBackground(s));
  s.sendSignal(SIGTERM);
  s.writeToTerminal("$ fg\r\n");
  s.foreground();

  ASSERT_TRUE(endsWith(143));
  expectTheNoticeWithTheShellBelowIt();
}

// Stopped from outside while the printer takes nothing, continued in the background, where it
// stops again: the window shrinks, an ending signal comes and the printer's deadline passes while
// it waits there. Brought to the foreground, it finds the window too small and tells the time-out
// at once, with no wait that would draw the notice first, and the signal ends it on its way to the
// recovery screen. It draws the notice as it leaves, with the shell below it.
TEST_F(ShrinkTest, EndedPastTheDeadlineBeforeTheNoticeIsDrawnItDrawsItWithTheShellBelowIt) {
  SessionOptions options;
  options.program = SHORT_TIMEOUT_PROGRAM_PATH;
  options.jobControl = true;
  ASSERT_NO_FATAL_FAILURE(startAtMenuWithStalledFifo(options));
  PtySession& s = session();
  // The sheet's last key is typed with the terminal's output stopped: the program's first write
  // after it, the printing screen's, waits inside the printer's wait, with its deadline set, until
  // the output goes on. However long the steps below take, none comes after the deadline.
  const SheetJob& job = sheetJob('m');
  s.type("m\r");
  ASSERT_TRUE(waitForScreen(confirmationScreen(job), {1, job.answerColumn + 2}));
  s.type("n");
  ASSERT_TRUE(s.waitUntil([&] {
    return s.cursor() == CursorPosition{1, job.answerColumn + 3};
  })) << s.dump();
  s.stopOutput();
  s.type("\r");
  ASSERT_TRUE(printerStalled());
  ASSERT_TRUE(s.waitUntil([&] { return s.programWaitsToWrite(); })) << "the screen went out";

  s.sendSignal(SIGSTOP);
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; }));
  s.resumeOutput();
  s.writeToTerminal("\x1b[2J\x1b[H$ bg\r\n");
  ASSERT_TRUE(continuedInTheBackground(s));
  s.resize(20, 60);
  s.sendSignal(SIGTERM);
  ASSERT_TRUE(s.waitUntil([&] { return signalPending(s.programPid(), SIGTERM); }));
  // The deadline, set before the output was seen held, passes while the program is stopped.
  std::this_thread::sleep_for(shortTimeout);
  s.writeToTerminal("$ fg\r\n");
  s.foreground();

  ASSERT_TRUE(endsWith(143));
  // Below the notice, why the printer failed.
  expectTheNoticeWithTheShellBelowIt(
      {"parchmentwardenry: printout.txt: took nothing for 1 second"});
}

}  // namespace
}  // namespace parchmentwardenry::e2e
