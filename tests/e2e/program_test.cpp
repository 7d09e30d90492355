#include "tests/e2e/program_test.h"

#include <sys/wait.h>

#include <algorithm>

namespace parchmentwardenry::e2e {

PtySession& ProgramTest::start(const std::string& program, int rows, int columns,
                               bool inputFromNull) {
  SessionOptions options;
  options.program = program;
  options.rows = rows;
  options.columns = columns;
  options.inputFromNull = inputFromNull;
  return start(options);
}

PtySession& ProgramTest::start(SessionOptions options) {
  options.workingDirectory = directory_.path();
  session_.emplace(options);
  return *session_;
}

PtySession& ProgramTest::startAtMenu(const std::string& program) {
  SessionOptions options;
  options.program = program;
  return startAtMenu(options);
}

PtySession& ProgramTest::startAtMenu(SessionOptions options) {
  start(std::move(options));
  EXPECT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  return *session_;
}

::testing::AssertionResult ProgramTest::waitForScreen(const ExpectedScreen& expected,
                                                      CursorPosition cursor,
                                                      std::chrono::milliseconds timeout) {
  PtySession& s = *session_;
  s.waitUntil([&] { return expected.shownBy(s) && s.cursor() == cursor; }, timeout);
  if (auto shown = expected.shownBy(s); !shown) return shown;
  if (s.cursor() != cursor) {
    return ::testing::AssertionFailure()
           << "cursor expected at " << cursor.row << "," << cursor.column << "\n"
           << s.dump();
  }
  return ::testing::AssertionSuccess();
}

std::size_t ProgramTest::bells() const {
  const std::string& output = session_->output();
  return static_cast<std::size_t>(std::count(output.begin(), output.end(), '\a'));
}

::testing::AssertionResult ProgramTest::waitForBells(std::size_t count) {
  session_->waitUntil([&] { return bells() >= count; });
  if (bells() == count) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << bells() << " bell bytes sent, expected " << count;
}

::testing::AssertionResult ProgramTest::endsWith(int status, std::chrono::milliseconds timeout) {
  const std::optional<int> ended = session_->waitExit(timeout);
  if (!ended) {
    return ::testing::AssertionFailure() << "still running after " << timeout.count() << " ms\n"
                                         << session_->dump();
  }
  if (WIFSIGNALED(*ended))
    return ::testing::AssertionFailure() << "killed by signal " << WTERMSIG(*ended);
  if (WEXITSTATUS(*ended) != status) {
    return ::testing::AssertionFailure()
           << "exit status " << WEXITSTATUS(*ended) << ", expected " << status;
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramTest::settingsRestored() {
  const std::string difference =
      settingsDifference(session_->settingsAtStart(), session_->settingsNow());
  if (difference.empty()) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "terminal settings not given back: " << difference;
}

::testing::AssertionResult ProgramTest::exitsFromMenu(std::chrono::milliseconds timeout) {
  session_->type("x\r");
  if (auto shown = waitForScreen(exitQuestionScreen(), {12, 27}, timeout); !shown) return shown;
  session_->type("y\r");
  if (auto ended = endsWith(0, timeout); !ended) return ended;
  if (auto restored = settingsRestored(); !restored) return restored;
  if (!session_->cursorVisible())
    return ::testing::AssertionFailure() << "the cursor was left hidden";
  return ::testing::AssertionSuccess();
}

}  // namespace parchmentwardenry::e2e
