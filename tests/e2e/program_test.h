#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "tests/e2e/expected_screen.h"
#include "tests/e2e/program_screens.h"
#include "tests/e2e/pty_session.h"
#include "tests/e2e/temp_directory.h"

namespace parchmentwardenry::e2e {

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
  ::testing::AssertionResult waitForBells(std::size_t count);
  // Waits for the program's end and checks that it exited with the status given.
  ::testing::AssertionResult endsWith(int status, std::chrono::milliseconds timeout = defaultWait);
  ::testing::AssertionResult settingsRestored();
  // From the menu: X and "y" end the program with status 0, the terminal given back.
  ::testing::AssertionResult exitsFromMenu(std::chrono::milliseconds timeout = defaultWait);
  std::size_t bells() const;

 private:
  TempDirectory directory_;
  std::optional<PtySession> session_;
};

}  // namespace parchmentwardenry::e2e
