#include "tests/e2e/program_test.h"

#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace parchmentwardenry::e2e {

::testing::AssertionResult shrinksToTheNotice(PtySession& s) {
  s.resize(20, 60);
  if (s.waitUntil(
          [&] { return toUtf8(s.rowText(1)).starts_with("The terminal must be at least 80x25"); }))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no notice at 60x20\n" << s.dump();
}

::testing::AssertionResult continuedInTheBackground(PtySession& s) {
  const std::optional<unsigned long> switchesStopped = s.programContextSwitches();
  if (!switchesStopped) return ::testing::AssertionFailure() << "no context switches";
  s.background();
  if (!s.waitUntil([&] {
        return s.programContextSwitches() > switchesStopped && s.programState() == 'T';
      })) {
    return ::testing::AssertionFailure()
           << "not continued, or not stopped again: " << s.programState().value_or('?');
  }
  return ::testing::AssertionSuccess();
}

bool signalPending(pid_t pid, int number) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  const unsigned long long bit = 1ULL << (number - 1);
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("SigPnd:") || line.starts_with("ShdPnd:")) {
      if (std::stoull(line.substr(7), nullptr, 16) & bit) return true;
    }
  }
  return false;
}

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

::testing::AssertionResult ProgramTest::waitForBells(std::size_t count,
                                                     std::chrono::milliseconds timeout) {
  session_->waitUntil([&] { return bells() >= count; }, timeout);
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

::testing::AssertionResult ProgramTest::printSheet(char letter, std::chrono::milliseconds timeout) {
  return printSheet(letter, sheetJob(letter).answers, timeout);
}

::testing::AssertionResult ProgramTest::printSheet(char letter,
                                                   const std::vector<std::string>& traits,
                                                   std::chrono::milliseconds timeout) {
  if (traits.size() > std::size(traitAnswerAt))
    return ::testing::AssertionFailure() << traits.size() << " answers for four questions";
  PtySession& s = *session_;
  const SheetJob& job = sheetJob(letter);
  s.type(std::string(1, letter) + "\r");
  if (auto asked = waitForScreen(confirmationScreen(job), {1, job.answerColumn + 2}, timeout);
      !asked)
    return asked;
  s.type("n\r");
  for (std::size_t i = 0; i < traits.size(); ++i) {
    if (!s.waitUntil([&] { return s.cursor() == traitAnswerAt[i]; }, timeout)) {
      return ::testing::AssertionFailure()
             << "the character sheet's answer " << i + 1 << " is not read\n"
             << s.dump();
    }
    s.type(traits[i] + "\r");
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult ProgramTest::printAndReturn(char letter,
                                                       std::chrono::milliseconds timeout) {
  if (auto printed = printSheet(letter, timeout); !printed) return printed;
  return waitForScreen(menuScreen(), menuAnswerAt, timeout);
}

::testing::AssertionResult ProgramTest::recoverAndReturn(std::size_t bellsSoFar,
                                                         std::chrono::milliseconds timeout,
                                                         const Contact& contact) {
  if (auto shown = waitForScreen(recoveryScreen(contact), recoveryAnswerAt, timeout); !shown)
    return shown;
  if (auto rung = waitForBells(bellsSoFar + 4, timeout); !rung) return rung;
  session_->type("y\r");
  return waitForScreen(menuScreen(), menuAnswerAt, timeout);
}

std::optional<std::chrono::milliseconds> ProgramTest::recoveredUnderContinueSignals(
    std::chrono::milliseconds pace, std::chrono::milliseconds timeout) {
  PtySession& s = *session_;
  const auto start = std::chrono::steady_clock::now();
  const auto took = [&] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                                 start);
  };
  while (took() < timeout) {
    s.sendSignal(SIGCONT);
    if (s.waitUntil([&] { return recoveryScreen().shownBy(s); }, pace)) return took();
  }
  return std::nullopt;
}

::testing::AssertionResult ProgramTest::keysEchoedAtMenu() {
  session_->type("q");
  if (auto echoed = waitForScreen(menuWithTyped("q"), {11, 32}); !echoed) return echoed;
  session_->type("\x7f");
  return waitForScreen(menuScreen(), menuAnswerAt);
}

}  // namespace parchmentwardenry::e2e
