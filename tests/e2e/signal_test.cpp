#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <tuple>

#include "tests/e2e/program_test.h"

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;

// How long a signal or a hang-up may take to end the program.
constexpr auto promptly = 1s;

// Whether the signal is still waiting for the process to take it.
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

// Runs whose program can be caught in each of the states where it waits.
class WaitingProgramTest : public ProgramTest {
 protected:
  ~WaitingProgramTest() override {
    if (reader_ >= 0) ::close(reader_);
  }

  void chooseSheet(char letter) {
    const SheetJob& job = sheetJob(letter);
    session().type(std::string(1, letter) + "\r");
    ASSERT_TRUE(waitForScreen(confirmationScreen(job), {1, job.answerColumn + 2}));
    session().type("n\r");
  }

  // The monster sheet printing to a FIFO whose reader takes nothing: once the pipe is full the
  // printer waits, with the full time-out of the normal build (20 s) still ahead of it.
  void startPrintingIntoStalledFifo() {
    ASSERT_EQ(::mkfifo(printout().c_str(), 0600), 0);
    reader_ = ::open(printout().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader_, 0);
    const int capacity = ::fcntl(reader_, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity, 0);
    ASSERT_GT(sheetJob('m').bytes, static_cast<std::size_t>(capacity));
    startAtMenu();
    chooseSheet('m');
    // Lines go out whole, so the pipe stops taking them with less than a line's room left.
    constexpr int longestLine = 82;
    ASSERT_TRUE(session().waitUntil([&] { return queued() > capacity - longestLine; }))
        << queued() << " of " << capacity << " bytes in the pipe\n"
        << session().dump();
  }

  int queued() const {
    int count = 0;
    ::ioctl(reader_, FIONREAD, &count);
    return count;
  }

  int reader_ = -1;
};

// --- Signals in every state where the program waits ---

enum class State { Menu, TypingAtMenu, ExitQuestion, Printing, RecoveryScreen };

const char* nameOf(State state) {
  switch (state) {
    case State::Menu:
      return "Menu";
    case State::TypingAtMenu:
      return "TypingAtMenu";
    case State::ExitQuestion:
      return "ExitQuestion";
    case State::Printing:
      return "Printing";
    case State::RecoveryScreen:
      return "RecoveryScreen";
  }
  return "?";
}

void PrintTo(State state, std::ostream* out) {
  *out << nameOf(state);
}

struct EndingSignal {
  int number;
  int status;
};

using SignalCase = std::tuple<State, EndingSignal>;

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << nameOf(std::get<0>(c)) << " SIG" << sigabbrev_np(std::get<1>(c).number);
}

class SignalInStateTest : public WaitingProgramTest,
                          public ::testing::WithParamInterface<SignalCase> {
 protected:
  void enter(State state) {
    PtySession& s = session();
    switch (state) {
      case State::Menu:
        return;
      case State::TypingAtMenu:
        s.type("ab");
        ASSERT_TRUE(waitForScreen(menuScreen().put(11, 31, "ab", color::green), {11, 33}));
        return;
      case State::ExitQuestion:
        s.type("x\r");
        ASSERT_TRUE(waitForScreen(exitQuestionScreen(), {12, 27}));
        return;
      case State::Printing:
        return;  // entered before the start
      case State::RecoveryScreen:
        chooseSheet('a');
        ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt));
        return;
    }
  }
};

TEST_P(SignalInStateTest, EndsWithinASecondAndGivesTheTerminalBack) {
  const auto [state, signal] = GetParam();
  if (state == State::Printing) {
    ASSERT_NO_FATAL_FAILURE(startPrintingIntoStalledFifo());
  } else {
    if (state == State::RecoveryScreen) fs::create_symlink("/dev/full", printout());
    startAtMenu();
  }
  ASSERT_NO_FATAL_FAILURE(enter(state));
  PtySession& s = session();
  s.sendSignal(signal.number);

  // The break key waits for the answer being typed; only a waiting printer ends at once.
  if (signal.number == SIGINT && state != State::Printing) {
    ASSERT_TRUE(s.waitUntil([&] { return !signalPending(s.programPid(), SIGINT); }));
    const CursorPosition at = s.cursor();
    s.type("z");
    EXPECT_TRUE(s.waitUntil([&] {
      return s.cell(at.row, at.column).character == U'z' &&
             s.cursor() == CursorPosition{at.row, at.column + 1};
    })) << "the answer is not typed on after the break\n"
        << s.dump();
    s.type("\r");
  }
  EXPECT_TRUE(endsWith(signal.status, promptly));
  EXPECT_TRUE(settingsRestored());
  EXPECT_TRUE(s.cursorVisible());
}

INSTANTIATE_TEST_SUITE_P(
    States, SignalInStateTest,
    ::testing::Combine(::testing::Values(State::Menu, State::TypingAtMenu, State::ExitQuestion,
                                         State::Printing, State::RecoveryScreen),
                       ::testing::Values(EndingSignal{SIGTERM, 143}, EndingSignal{SIGHUP, 129},
                                         EndingSignal{SIGINT, 130}, EndingSignal{SIGQUIT, 131})),
    [](const ::testing::TestParamInfo<SignalCase>& param) {
      return std::string(nameOf(std::get<0>(param.param))) +
             sigabbrev_np(std::get<1>(param.param).number);
    });

// --- The terminal closed under the program ---

// A program that ends this fast has had no time to spin.
constexpr auto littleCpu = 200ms;

class HangUpTest : public WaitingProgramTest, public ::testing::WithParamInterface<State> {};

TEST_P(HangUpTest, EndsQuietlyUsingAlmostNoCpu) {
  if (GetParam() == State::Printing) {
    ASSERT_NO_FATAL_FAILURE(startPrintingIntoStalledFifo());
  } else {
    startAtMenu();
  }
  PtySession& s = session();
  s.hangUp();
  const std::optional<int> status = s.waitExit(promptly);
  ASSERT_TRUE(status.has_value()) << "still running after the hang-up";
  EXPECT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
  ASSERT_TRUE(s.cpuTime().has_value());
  RecordProperty("cpu_microseconds", std::to_string(s.cpuTime()->count()));
  EXPECT_LT(*s.cpuTime(), littleCpu) << "over the whole run";
}

INSTANTIATE_TEST_SUITE_P(States, HangUpTest, ::testing::Values(State::Menu, State::Printing),
                         [](const ::testing::TestParamInfo<State>& param) {
                           return std::string(nameOf(param.param));
                         });

// --- A change of the terminal's size ---

using ResizeTest = ProgramTest;

ExpectedScreen menuWithTyped(const std::string& typed) {
  return menuScreen().put(menuAnswerAt.row, menuAnswerAt.column, typed, color::green);
}

TEST_F(ResizeTest, ShrinkingBelowTheScreenAndGrowingBackRepaintsTheMenuExactly) {
  PtySession& s = startAtMenu();
  const std::size_t before = s.output().size();
  s.resize(20, 60);
  EXPECT_TRUE(s.waitUntil([&] { return s.output().size() > before; })) << "no repaint at 60x20";
  s.resize(screenRows, screenColumns);
  // Columns 61-80 and rows 21-25 came back blank: only a repaint of everything restores them.
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));

  s.type("q");
  ASSERT_TRUE(waitForScreen(menuWithTyped("q"), {11, 32}));
  s.type("\x7f");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

// --- The suspend key ---

bool keysUnbuffered(const termios& settings) {
  return (settings.c_lflag & (ECHO | ICANON)) == 0;
}

// With job control the program stops; without it (the program leads its terminal's session, its
// process group orphaned) the system discards the stop and the program goes on.
class SuspendTest : public ProgramTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SuspendTest, GivesTheTerminalBackWhileStoppedAndRepaintsOnContinue) {
  const bool jobControl = GetParam();
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = jobControl;
  PtySession& s = start(options);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  const std::size_t before = s.output().size();
  s.type(std::string(1, static_cast<char>(s.settingsAtStart().c_cc[VSUSP])));

  // Either it stops, or it has left the screen and taken it over again.
  ASSERT_TRUE(s.waitUntil([&] {
    return s.programState() == 'T' ||
           (s.output().size() > before && menuScreen().shownBy(s) && s.cursor() == menuAnswerAt);
  })) << s.dump();
  const bool stopped = s.programState() == 'T';
  RecordProperty("stopped", stopped ? "yes" : "no");
  if (jobControl) {
    EXPECT_TRUE(stopped) << "a job under job control stops";
  }

  if (stopped) {
    EXPECT_TRUE(settingsRestored()) << "while stopped";
    EXPECT_TRUE(s.waitUntil([&] { return s.cursorVisible(); })) << "cursor hidden while stopped";
    // The shell writes on the terminal meanwhile, and clears it.
    s.writeToTerminal("\x1b[2J\x1b[H[1]+  Stopped                 parchmentwardenry\n$ fg\n");
    ASSERT_TRUE(s.waitUntil([&] { return toUtf8(s.rowText(1)).starts_with("[1]+  Stopped"); }));
    s.sendSignal(SIGCONT);
    EXPECT_TRUE(waitForScreen(menuScreen(), menuAnswerAt)) << "not repainted after continuing";
  }
  EXPECT_TRUE(keysUnbuffered(s.settingsNow())) << "the terminal is not set up again";
  s.type("q");
  ASSERT_TRUE(waitForScreen(menuWithTyped("q"), {11, 32}));
  s.type("\x7f");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

INSTANTIATE_TEST_SUITE_P(Sessions, SuspendTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "UnderJobControl" : "LeadingItsOwnSession";
                         });

}  // namespace
}  // namespace parchmentwardenry::e2e
