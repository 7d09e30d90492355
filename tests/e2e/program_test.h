#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/e2e/built_screens.h"
#include "tests/e2e/pty_screen.h"
#include "tests/e2e/pty_session.h"
#include "tests/support/temp_directory.h"

namespace parchmentwardenry::e2e {

using testing::readFile;
using testing::TempDirectory;
using testing::writeFile;

// Shrinks the window to 60x20 and waits for the notice that stands in for the screen.
::testing::AssertionResult shrinksToTheNotice(PtySession& s);
// Stopped, then continued in the background by `bg`: the program runs, and then stops again.
::testing::AssertionResult continuedInTheBackground(PtySession& s);
// Whether the signal is still waiting for the process to take it.
bool signalPending(pid_t pid, int number);

// One run of a built program in a terminal of its own, in a directory of its own where its
// printer destination, printout.txt, is whatever the test makes of it.
class ProgramTest : public ::testing::Test {
 protected:
  PtySession& start(const std::string& program = PROGRAM_PATH, int rows = screenRows,
                    int columns = screenColumns, bool inputFromNull = false);
  // Starts a run as the options say, in the test's own directory.
  PtySession& start(SessionOptions options);
  // Starts the program and waits for its menu.
  PtySession& startAtMenu(const std::string& program = PROGRAM_PATH);
  PtySession& startAtMenu(SessionOptions options);
  PtySession& session() { return *session_; }
  const std::filesystem::path& directory() const { return directory_.path(); }
  std::filesystem::path printout() const { return directory_.path() / "printout.txt"; }

  // Waits until the terminal shows the screen with the cursor at the place given.
  ::testing::AssertionResult waitForScreen(const ExpectedScreen& expected, CursorPosition cursor,
                                           std::chrono::milliseconds timeout = defaultWait);
  ::testing::AssertionResult waitForBells(std::size_t count,
                                          std::chrono::milliseconds timeout = defaultWait);
  // Waits for the program's end and checks that it exited with the status given.
  ::testing::AssertionResult endsWith(int status, std::chrono::milliseconds timeout = defaultWait);
  ::testing::AssertionResult settingsRestored();
  // From the menu: X and "y" end the program with status 0, the terminal given back.
  ::testing::AssertionResult exitsFromMenu(std::chrono::milliseconds timeout = defaultWait);
  std::size_t bells() const;

  // From the menu: chooses the sheet and declines to abort, then answers the character sheet's
  // questions with `traits`, each step given `timeout`. Without `traits` the character sheet
  // gets the answers of its job in the sheets' table, which choose none of its sections.
  [[nodiscard]] ::testing::AssertionResult printSheet(
      char letter, std::chrono::milliseconds timeout = defaultWait);
  [[nodiscard]] ::testing::AssertionResult printSheet(
      char letter, const std::vector<std::string>& traits,
      std::chrono::milliseconds timeout = defaultWait);
  // The same, and the menu back once the sheet has gone out.
  [[nodiscard]] ::testing::AssertionResult printAndReturn(
      char letter, std::chrono::milliseconds timeout = defaultWait);
  // The recovery screen with its four bells after the `bellsSoFar`, and "y" back to the menu.
  [[nodiscard]] ::testing::AssertionResult recoverAndReturn(
      std::size_t bellsSoFar, std::chrono::milliseconds timeout = defaultWait,
      const Contact& contact = {});
  // While the printer makes no progress: sends SIGCONT, as from outside and after no stop, every
  // `pace` until the recovery screen shows, for at most `timeout`; how long it took to show.
  [[nodiscard]] std::optional<std::chrono::milliseconds> recoveredUnderContinueSignals(
      std::chrono::milliseconds pace, std::chrono::milliseconds timeout);
  // At the menu: a key typed is echoed at the answer, and erased again.
  [[nodiscard]] ::testing::AssertionResult keysEchoedAtMenu();

 private:
  TempDirectory directory_;
  std::optional<PtySession> session_;
};

}  // namespace parchmentwardenry::e2e
