#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/e2e/stalled_printer.h"
#include "tests/support/golden.h"

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;

// How long a signal or a hang-up may take to end the program.
constexpr auto promptly = 1s;

// The signal's name without "SIG"; the real-time signals have none of their own.
std::string abbreviationOf(int number) {
  if (number == SIGRTMAX) return "RTMAX";
  if (number >= SIGRTMIN) return "RTMIN" + std::to_string(number - SIGRTMIN);
  return sigabbrev_np(number);
}

// The states where the program waits.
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

// The screen a state reads its answer on, where the answer is read and the colour of its echo.
struct AnswerScreen {
  ExpectedScreen screen;
  CursorPosition at;
  int color;
};

AnswerScreen answerScreenOf(State state) {
  switch (state) {
    case State::Menu:
      return {menuScreen(), menuAnswerAt, color::green};
    case State::TypingAtMenu:
      return {menuWithTyped("ab"), {11, 33}, color::green};
    case State::ExitQuestion:
      return {exitQuestionScreen(), {12, 27}, color::brightWhite};
    case State::RecoveryScreen:
      return {recoveryScreen(), recoveryAnswerAt, color::white};
    case State::Printing:
      break;  // reads no answer
  }
  ADD_FAILURE() << nameOf(state) << " reads no answer";
  return {};
}

// Runs whose program can be caught in each of the states where it waits.
class WaitingProgramTest : public StalledPrinterTest {
 protected:
  // Starts the program and brings it to the state; the recovery screen after a first sheet to a
  // full device.
  void reach(State state) {
    if (state == State::Printing) return startPrintingIntoStalledFifo();
    if (state == State::RecoveryScreen) fs::create_symlink("/dev/full", printout());
    startAtMenu();
    PtySession& s = session();
    switch (state) {
      case State::Menu:
      case State::Printing:
        return;
      case State::TypingAtMenu:
        s.type("ab");
        break;
      case State::ExitQuestion:
        s.type("x\r");
        break;
      case State::RecoveryScreen:
        ASSERT_TRUE(printSheet('a'));
        break;
    }
    const AnswerScreen waiting = answerScreenOf(state);
    ASSERT_TRUE(waitForScreen(waiting.screen, waiting.at));
  }
};

// --- Signals in every state where the program waits ---

struct EndingSignal {
  int number;
  int status;
  // The terminal's key that sends the signal, typed instead of the signal sent to the program.
  std::optional<char> key = std::nullopt;
};

using SignalCase = std::tuple<State, EndingSignal>;

void PrintTo(const SignalCase& c, std::ostream* out) {
  const EndingSignal& signal = std::get<1>(c);
  *out << nameOf(std::get<0>(c)) << " SIG" << abbreviationOf(signal.number)
       << (signal.key ? " by its key" : "");
}

std::string signalCaseName(const ::testing::TestParamInfo<SignalCase>& param) {
  const EndingSignal& signal = std::get<1>(param.param);
  return std::string(nameOf(std::get<0>(param.param))) + abbreviationOf(signal.number) +
         (signal.key ? "Key" : "");
}

class SignalInStateTest : public WaitingProgramTest,
                          public ::testing::WithParamInterface<SignalCase> {};

TEST_P(SignalInStateTest, EndsWithinASecondAndGivesTheTerminalBack) {
  const auto [state, signal] = GetParam();
  ASSERT_NO_FATAL_FAILURE(reach(state));
  PtySession& s = session();
  if (signal.key) {
    s.type(std::string(1, *signal.key));
  } else {
    s.sendSignal(signal.number);
  }

  // The break key waits for the answer being typed; only a waiting printer ends at once.
  if (signal.number == SIGINT && state != State::Printing) {
    ASSERT_TRUE(s.waitUntil([&] { return !signalPending(s.programPid(), SIGINT); }));
    AnswerScreen typedOn = answerScreenOf(state);
    typedOn.screen.put(typedOn.at.row, typedOn.at.column, "z", typedOn.color);
    s.type("z");
    EXPECT_TRUE(waitForScreen(typedOn.screen, {typedOn.at.row, typedOn.at.column + 1}))
        << "the answer is not typed on after the break";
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
    signalCaseName);

// Ctrl+C typed on the terminal: the terminal's own signal key, not a signal from outside.
INSTANTIATE_TEST_SUITE_P(Keys, SignalInStateTest,
                         ::testing::Values(SignalCase{State::Menu, {SIGINT, 130, '\x03'}}),
                         signalCaseName);

// --- The terminal closed under the program ---

// A program that ends this fast has had no time to spin.
constexpr auto littleCpu = 200ms;

class HangUpTest : public WaitingProgramTest, public ::testing::WithParamInterface<State> {};

TEST_P(HangUpTest, EndsQuietlyUsingAlmostNoCpu) {
  ASSERT_NO_FATAL_FAILURE(reach(GetParam()));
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

// With SIGHUP ignored, as nohup starts it, only the failed write tells the program that the
// terminal has gone: it prints on, reading no key, until a screen is drawn (the window's change
// repaints it).
class FailedWriteTest : public WaitingProgramTest {};

TEST_F(FailedWriteTest, AWriteThatFailsWhileAScreenIsDrawnEndsTheProgramAsAHangUp) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.ignoredSignals = {SIGHUP};
  ASSERT_NO_FATAL_FAILURE(startPrintingIntoStalledFifo(options));
  PtySession& s = session();
  s.hangUp();
  s.sendSignal(SIGWINCH);
  const std::optional<int> status = s.waitExit(promptly);
  ASSERT_TRUE(status.has_value()) << "still printing after the hang-up";
  ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 129);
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
  s.typeSuspendKey();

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
  ASSERT_TRUE(keysEchoedAtMenu());
  EXPECT_TRUE(exitsFromMenu());
}

INSTANTIATE_TEST_SUITE_P(Sessions, SuspendTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return param.param ? "UnderJobControl" : "LeadingItsOwnSession";
                         });

// --- A fatal signal: the terminal is given back, and the program dies of the signal ---

using FatalCase = std::tuple<State, int>;

void PrintTo(const FatalCase& c, std::ostream* out) {
  *out << nameOf(std::get<0>(c)) << " SIG" << abbreviationOf(std::get<1>(c));
}

class FatalSignalTest : public WaitingProgramTest,
                        public ::testing::WithParamInterface<FatalCase> {};

TEST_P(FatalSignalTest, GivesTheTerminalBackAndDiesOfTheSignal) {
  const auto [state, number] = GetParam();
  ASSERT_NO_FATAL_FAILURE(reach(state));
  PtySession& s = session();
  s.sendSignal(number);
  const std::optional<int> status = s.waitExit(promptly);
  ASSERT_TRUE(status.has_value()) << "still running\n" << s.dump();
  ASSERT_TRUE(WIFSIGNALED(*status)) << "exited with status " << WEXITSTATUS(*status);
  EXPECT_EQ(WTERMSIG(*status), number);

  EXPECT_TRUE(settingsRestored());
  EXPECT_EQ(s.statusFlagsAtEnd(), s.statusFlagsAtStart()) << "the terminal's file status flags";
  EXPECT_TRUE(s.cursorVisible());
  const std::string& output = s.output();
  const std::size_t lastWrapOff = output.rfind("\x1b[?7l");
  ASSERT_NE(lastWrapOff, std::string::npos);
  EXPECT_NE(output.find("\x1b[?7h", lastWrapOff), std::string::npos) << "line wrap left off";
  EXPECT_NE(output.find("\x1b[0m", lastWrapOff), std::string::npos) << "attributes left set";
  if (state != State::Printing) {
    // The shell goes on below the answer's row.
    EXPECT_EQ(s.cursor(), (CursorPosition{menuAnswerAt.row + 1, 1})) << s.dump();
  }
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FatalSignalTest,
    ::testing::Combine(::testing::Values(State::Menu, State::TypingAtMenu, State::Printing),
                       // The real-time signals at both ends of their range, and one between.
                       ::testing::Values(SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGUSR1, SIGALRM,
                                         SIGXCPU, SIGRTMIN, SIGRTMIN + 2, SIGRTMAX)),
    [](const ::testing::TestParamInfo<FatalCase>& param) {
      return std::string(nameOf(std::get<0>(param.param))) +
             abbreviationOf(std::get<1>(param.param));
    });

// --- Where the cursor ends ---

using CursorAtEndTest = ProgramTest;

TEST_F(CursorAtEndTest, SigtermInTheMiddleOfARowLeavesTheScreenAndTheCursorAtTheNextRowsStart) {
  PtySession& s = startAtMenu();
  s.type("ab");
  ASSERT_TRUE(waitForScreen(menuWithTyped("ab"), {11, 33}));
  s.sendSignal(SIGTERM);
  EXPECT_TRUE(endsWith(143, promptly));
  EXPECT_TRUE(menuWithTyped("ab").shownBy(s));
  EXPECT_EQ(s.cursor(), (CursorPosition{12, 1})) << s.dump();
}

// --- Signal actions inherited from the shell ---

bool has(const sigset_t& set, int number) {
  return sigismember(&set, number) == 1;
}

// The signals the program acts on, with whether they were ignored at its start.
// SIGUSR1 stands for the signals the program would otherwise die of.
constexpr int inheritedIgnored[] = {SIGINT, SIGQUIT, SIGHUP, SIGUSR1};
constexpr int actedOnByDefault[] = {SIGTERM, SIGTSTP, SIGCONT, SIGWINCH, SIGPIPE, SIGXFSZ};

// While stopped the program has the actions it found: the three ignored, nothing else of them
// ignored or caught.
::testing::AssertionResult foundActionsInForce(pid_t pid) {
  const sigset_t ignored = signalsOf(pid, "SigIgn");
  const sigset_t caught = signalsOf(pid, "SigCgt");
  for (const int number : inheritedIgnored) {
    if (!has(ignored, number) || has(caught, number))
      return ::testing::AssertionFailure() << "SIG" << abbreviationOf(number) << " not ignored";
  }
  for (const int number : actedOnByDefault) {
    if (has(ignored, number) || has(caught, number))
      return ::testing::AssertionFailure() << "SIG" << abbreviationOf(number) << " not by default";
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult inheritedIgnoredStillIgnored(pid_t pid) {
  const sigset_t ignored = signalsOf(pid, "SigIgn");
  for (const int number : inheritedIgnored) {
    if (!has(ignored, number))
      return ::testing::AssertionFailure() << "SIG" << abbreviationOf(number) << " not ignored";
  }
  if (!has(signalsOf(pid, "SigCgt"), SIGTERM))
    return ::testing::AssertionFailure() << "SIGTERM not handled";
  return ::testing::AssertionSuccess();
}

using InheritedSignalsTest = ProgramTest;

TEST_F(InheritedSignalsTest, SignalsIgnoredAtStartStayIgnoredAndTheFoundActionsOutlastEveryResume) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = true;
  options.ignoredSignals.assign(std::begin(inheritedIgnored), std::end(inheritedIgnored));
  PtySession& s = start(options);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(inheritedIgnoredStillIgnored(s.programPid()));

  // Stopped and continued from outside: the program takes the terminal over again...
  s.sendSignal(SIGSTOP);
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; }));
  std::size_t before = s.output().size();
  s.sendSignal(SIGCONT);
  ASSERT_TRUE(s.waitUntil([&] { return s.output().size() > before; })) << "no repaint";
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(inheritedIgnoredStillIgnored(s.programPid()));

  // ...and then stopped by the suspend key, it puts back what it found at its start.
  s.typeSuspendKey();
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; })) << s.dump();
  EXPECT_TRUE(foundActionsInForce(s.programPid()));
  before = s.output().size();
  s.sendSignal(SIGCONT);
  ASSERT_TRUE(s.waitUntil([&] { return s.output().size() > before; })) << "no repaint";
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(inheritedIgnoredStillIgnored(s.programPid()));

  for (const int number : inheritedIgnored) s.sendSignal(number);
  EXPECT_TRUE(keysEchoedAtMenu()) << "ended by an ignored signal";
  EXPECT_TRUE(exitsFromMenu());
}

// --- One rule for a signal found ignored ---

// A signal that ends or stops the program by default, with the terminal's key that sends it.
struct IgnoredSignal {
  int number;
  std::optional<char> key = std::nullopt;
};

void PrintTo(const IgnoredSignal& signal, std::ostream* out) {
  *out << "SIG" << abbreviationOf(signal.number);
}

class FoundIgnoredTest : public ProgramTest, public ::testing::WithParamInterface<IgnoredSignal> {};

// Under job control, where a stop really stops the program.
TEST_P(FoundIgnoredTest, StaysIgnoredAndDoesNothing) {
  const IgnoredSignal& signal = GetParam();
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = true;
  options.ignoredSignals = {signal.number};
  // In a build with the address sanitizer, its runtime takes these three over before the program
  // starts, whatever it found, unless told not to; any other build ignores the variable.
  options.environment = {{"ASAN_OPTIONS", "handle_segv=0:handle_sigbus=0:handle_sigfpe=0"}};
  PtySession& s = startAtMenu(options);
  EXPECT_TRUE(has(signalsOf(s.programPid(), "SigIgn"), signal.number)) << "not ignored";
  EXPECT_FALSE(has(signalsOf(s.programPid(), "SigCgt"), signal.number)) << "caught";

  const std::size_t before = s.output().size();
  s.sendSignal(signal.number);
  if (signal.key) s.type(std::string(1, *signal.key));
  s.waitUntil([] { return false; }, 200ms);
  EXPECT_NE(s.programState(), 'T') << "stopped";
  EXPECT_EQ(s.output().size(), before) << "the screen was left or repainted";
  EXPECT_TRUE(keysUnbuffered(s.settingsNow())) << "the terminal was given back";
  EXPECT_TRUE(keysEchoedAtMenu());
  EXPECT_TRUE(exitsFromMenu());
}

INSTANTIATE_TEST_SUITE_P(
    Signals, FoundIgnoredTest,
    ::testing::Values(IgnoredSignal{SIGINT, '\x03'}, IgnoredSignal{SIGQUIT, '\x1c'},
                      IgnoredSignal{SIGHUP}, IgnoredSignal{SIGTERM}, IgnoredSignal{SIGTSTP, '\x1a'},
                      IgnoredSignal{SIGTTIN}, IgnoredSignal{SIGTTOU}, IgnoredSignal{SIGPIPE},
                      IgnoredSignal{SIGXFSZ}, IgnoredSignal{SIGSEGV}, IgnoredSignal{SIGBUS},
                      IgnoredSignal{SIGFPE}, IgnoredSignal{SIGILL}, IgnoredSignal{SIGABRT},
                      IgnoredSignal{SIGTRAP}, IgnoredSignal{SIGSYS}, IgnoredSignal{SIGXCPU},
                      IgnoredSignal{SIGUSR1}, IgnoredSignal{SIGUSR2}, IgnoredSignal{SIGALRM},
                      IgnoredSignal{SIGVTALRM}, IgnoredSignal{SIGPROF}, IgnoredSignal{SIGPOLL},
                      IgnoredSignal{SIGSTKFLT}, IgnoredSignal{SIGPWR}, IgnoredSignal{SIGRTMIN},
                      IgnoredSignal{SIGRTMAX}),
    [](const ::testing::TestParamInfo<IgnoredSignal>& param) {
      return abbreviationOf(param.param.number);
    });

// Ignoring them spares the program nothing: SIGWINCH, SIGCONT and SIGCHLD (through which lp's end
// is seen, and its status read) are handled all the same.
TEST_F(FoundIgnoredTest, TheResizeAndContinueSignalsAreHandledAllTheSame) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = true;
  options.ignoredSignals = {SIGWINCH, SIGCONT, SIGCHLD};
  PtySession& s = startAtMenu(options);
  const sigset_t caught = signalsOf(s.programPid(), "SigCgt");
  EXPECT_TRUE(has(caught, SIGWINCH) && has(caught, SIGCONT) && has(caught, SIGCHLD));

  EXPECT_TRUE(shrinksToTheNotice(s));
  s.resize(screenRows, screenColumns);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  s.sendSignal(SIGSTOP);
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; }));
  s.writeToTerminal("\x1b[2J");
  s.sendSignal(SIGCONT);
  EXPECT_TRUE(waitForScreen(menuScreen(), menuAnswerAt)) << "not repainted";
  EXPECT_TRUE(exitsFromMenu());
}

// --- Started in the background, or with its signals blocked ---

using StartedAsFoundTest = ProgramTest;

// How a job comes to wait in the background for the terminal: started with `&`, or stopped by
// the suspend key and then continued by `bg`.
enum class InTheBackground { Started, SuspendedThenBg };

const char* nameOf(InTheBackground how) {
  return how == InTheBackground::Started ? "Started" : "SuspendedThenBg";
}

// SIGTTOU as the program is started with it. Ignored or blocked, it lets a process of the
// background change the terminal's settings and write on it, as `(trap '' TTOU; exec
// parchmentwardenry) &` starts it.
enum class OutputStop { AtDefault, Ignored, Blocked };

const char* nameOf(OutputStop found) {
  switch (found) {
    case OutputStop::AtDefault:
      return "SigttouAtDefault";
    case OutputStop::Ignored:
      return "SigttouIgnored";
    case OutputStop::Blocked:
      return "SigttouBlocked";
  }
  return "?";
}

using ForegroundCase = std::tuple<InTheBackground, OutputStop>;

void PrintTo(const ForegroundCase& c, std::ostream* out) {
  *out << nameOf(std::get<0>(c)) << " " << nameOf(std::get<1>(c));
}

::testing::AssertionResult stoppedBySuspendKey(PtySession& s) {
  s.typeSuspendKey();
  if (s.waitUntil([&] { return s.programState() == 'T'; })) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "not stopped by the suspend key\n" << s.dump();
}

// Reads all the program has written by now.
void readWhatIsWritten(PtySession& s) {
  s.waitUntil([] { return false; }, 100ms);
}

class ForegroundWaitTest : public ProgramTest,
                           public ::testing::WithParamInterface<ForegroundCase> {};

// While the shell keeps the terminal's foreground, the program stops as a job `fg` brings forward,
// before it writes anything or changes the terminal, however SIGTTOU was found; the terminal the
// shell reads from stays as the shell left it. `fg` then runs it as usual, with SIGTTOU as found.
TEST_P(ForegroundWaitTest, InTheBackgroundItStopsWithoutChangingTheTerminalUntilFg) {
  const auto [how, found] = GetParam();
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = true;
  options.background = how == InTheBackground::Started;
  if (found == OutputStop::Ignored) options.ignoredSignals = {SIGTTOU};
  if (found == OutputStop::Blocked) options.blockedSignals = {SIGTTOU};
  PtySession& s = start(options);
  std::size_t before = 0;
  if (how == InTheBackground::SuspendedThenBg) {
    ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
    ASSERT_TRUE(stoppedBySuspendKey(s));
    readWhatIsWritten(s);
    before = s.output().size();
    ASSERT_TRUE(continuedInTheBackground(s));
  }
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; })) << s.dump();
  readWhatIsWritten(s);
  EXPECT_EQ(s.output().substr(before), "") << "wrote on the terminal";
  EXPECT_EQ(s.statusFlagsNow(), s.statusFlagsAtStart()) << "the terminal's file status flags";
  EXPECT_TRUE(settingsRestored());

  s.foreground();
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  const pid_t pid = s.programPid();
  EXPECT_EQ(has(signalsOf(pid, "SigIgn"), SIGTTOU), found == OutputStop::Ignored);
  EXPECT_EQ(has(signalsOf(pid, "SigBlk"), SIGTTOU), found == OutputStop::Blocked);
  ASSERT_TRUE(keysEchoedAtMenu());
  EXPECT_TRUE(exitsFromMenu());
}

// Started in the background, the program hears of no resize while it waits for the foreground:
// a window that shrank meanwhile gets the notice at `fg`, not a screen cut off, and the screen
// once it grows back.
TEST_F(ProgramTest, StartedInTheBackgroundAndShrunkThereItShowsTheNoticeAtFg) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = true;
  options.background = true;
  PtySession& s = start(options);
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; })) << s.dump();
  s.resize(20, 60);
  s.foreground();
  EXPECT_TRUE(s.waitUntil([&] {
    return toUtf8(s.rowText(1)).starts_with("The terminal must be at least 80x25; it is 60x20");
  })) << s.dump();
  s.resize(screenRows, screenColumns);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

INSTANTIATE_TEST_SUITE_P(Jobs, ForegroundWaitTest,
                         ::testing::Combine(::testing::Values(InTheBackground::Started,
                                                              InTheBackground::SuspendedThenBg),
                                            ::testing::Values(OutputStop::AtDefault,
                                                              OutputStop::Ignored,
                                                              OutputStop::Blocked)),
                         [](const ::testing::TestParamInfo<ForegroundCase>& param) {
                           return std::string(nameOf(std::get<0>(param.param))) +
                                  nameOf(std::get<1>(param.param));
                         });

// A signal sent to the stopped job acts once the job is continued: bash's `kill %1` continues it
// itself after SIGTERM and SIGHUP; after SIGINT and SIGQUIT the user's `fg` does.
struct BackgroundEnd {
  EndingSignal signal;
  bool continuedByKill;
};

using BackgroundCase = std::tuple<InTheBackground, BackgroundEnd>;

std::string backgroundCaseName(const ::testing::TestParamInfo<BackgroundCase>& param) {
  const auto [how, end] = param.param;
  return nameOf(how) + abbreviationOf(end.signal.number) + (end.continuedByKill ? "" : "ThenFg");
}

void PrintTo(const BackgroundCase& c, std::ostream* out) {
  *out << (std::get<0>(c) == InTheBackground::Started ? "started" : "suspended then bg") << " SIG"
       << abbreviationOf(std::get<1>(c).signal.number);
}

// The status a shell reports for a wait status ($?): a program that died of a signal has 128 and
// its number.
int shellStatus(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

class BackgroundWaitTest : public ProgramTest,
                           public ::testing::WithParamInterface<BackgroundCase> {};

TEST_P(BackgroundWaitTest, AnEndingSignalEndsItWithItsStatusAndTheTerminalUntouched) {
  const auto [how, end] = GetParam();
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = true;
  options.background = how == InTheBackground::Started;
  PtySession& s = start(options);
  if (how == InTheBackground::SuspendedThenBg) {
    ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
    ASSERT_TRUE(stoppedBySuspendKey(s));
    ASSERT_TRUE(continuedInTheBackground(s));
  }
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; })) << s.dump();
  const std::size_t before = s.output().size();
  s.sendSignal(end.signal.number);
  if (end.continuedByKill) {
    s.sendSignal(SIGCONT);
  } else {
    s.foreground();
  }
  const std::optional<int> status = s.waitExit(promptly);
  ASSERT_TRUE(status) << "still " << s.programState().value_or('?') << "\n" << s.dump();
  EXPECT_EQ(shellStatus(*status), end.signal.status);
  EXPECT_TRUE(settingsRestored());
  EXPECT_EQ(s.output().size(), before) << "wrote on the terminal";
}

INSTANTIATE_TEST_SUITE_P(Signals, BackgroundWaitTest,
                         ::testing::Combine(::testing::Values(InTheBackground::Started,
                                                              InTheBackground::SuspendedThenBg),
                                            ::testing::Values(BackgroundEnd{{SIGTERM, 143}, true},
                                                              BackgroundEnd{{SIGHUP, 129}, true},
                                                              BackgroundEnd{{SIGINT, 130}, false},
                                                              BackgroundEnd{{SIGQUIT, 131},
                                                                            false})),
                         backgroundCaseName);

// As `2>&-` starts it: the pipes the program makes land on descriptor 2 unless they are moved,
// and a child's standard error, or the program's own, would then be one of them.
TEST_F(StartedAsFoundTest, WithStandardErrorClosedItsPipesStayOffTheStandardDescriptors) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.closedDescriptors = {STDERR_FILENO};
  PtySession& s = startAtMenu(options);
  const fs::path descriptors = "/proc/" + std::to_string(s.programPid()) + "/fd";
  for (const int fd : {STDIN_FILENO, STDOUT_FILENO}) {
    EXPECT_FALSE(fs::read_symlink(descriptors / std::to_string(fd)).string().starts_with("pipe:"))
        << "descriptor " << fd;
  }
  EXPECT_FALSE(fs::exists(descriptors / std::to_string(STDERR_FILENO)))
      << "descriptor 2 is " << fs::read_symlink(descriptors / "2");
  // The signals still wake the program.
  EXPECT_TRUE(shrinksToTheNotice(s));
  s.resize(screenRows, screenColumns);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

TEST_F(StartedAsFoundTest, WithItsSignalsBlockedItStillTakesThem) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.blockedSignals = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGCONT, SIGWINCH};
  PtySession& s = startAtMenu(options);
  EXPECT_TRUE(shrinksToTheNotice(s)) << "the window's change was not taken";
  s.sendSignal(SIGTERM);
  EXPECT_TRUE(endsWith(143, promptly));
}

// --- Two ending signals while stopped ---

using StoppedTest = ProgramTest;

// Both arrive as the program is continued: it ends with the status of one of them.
TEST_F(StoppedTest, TerminateAndHangUpWhileStoppedEndWithTheStatusOfOne) {
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.jobControl = true;
  PtySession& s = startAtMenu(options);
  s.sendSignal(SIGSTOP);
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; }));
  s.sendSignal(SIGTERM);
  s.sendSignal(SIGHUP);
  ASSERT_TRUE(s.waitUntil([&] {
    return signalPending(s.programPid(), SIGTERM) && signalPending(s.programPid(), SIGHUP);
  }));
  s.sendSignal(SIGCONT);
  const std::optional<int> status = s.waitExit(promptly);
  ASSERT_TRUE(status) << "still running\n" << s.dump();
  ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
  EXPECT_TRUE(WEXITSTATUS(*status) == 143 || WEXITSTATUS(*status) == 129) << WEXITSTATUS(*status);
  EXPECT_TRUE(settingsRestored());
  EXPECT_TRUE(s.cursorVisible());
}

// --- A terminal that reads nothing ---

// How long giving the terminal back waits for a terminal that takes nothing.
constexpr auto giveBackBound = 1s;

// Its buffer full, or its output stopped by flow control.
enum class Unread { FullBuffer, FlowControlled };
std::string nameOf(Unread unread) {
  return unread == Unread::FullBuffer ? "FullBuffer" : "FlowControlled";
}
void PrintTo(Unread unread, std::ostream* out) {
  *out << nameOf(unread);
}

class UnreadTerminalTest : public ProgramTest, public ::testing::WithParamInterface<Unread> {};

TEST_P(UnreadTerminalTest, SigtermEndsTheProgramWithinTheGiveBacksBound) {
  PtySession& s = startAtMenu();
  if (GetParam() == Unread::FullBuffer) {
    s.stopReading();
    ASSERT_GT(s.fillTerminal(), 0u);
  } else {
    s.stopOutput();
  }
  // The window's change repaints the whole screen, which the terminal does not take.
  s.resize(screenRows, screenColumns + 1);
  ASSERT_TRUE(s.waitUntil([&] { return s.programWaitsToWrite(); })) << "the repaint went out";

  const auto sent = std::chrono::steady_clock::now();
  s.sendSignal(SIGTERM);
  const std::optional<int> status = s.waitExit(giveBackBound + 2s);
  const auto took = std::chrono::steady_clock::now() - sent;
  ASSERT_TRUE(status) << "still running";
  ASSERT_TRUE(WIFEXITED(*status)) << "killed by signal " << WTERMSIG(*status);
  EXPECT_EQ(WEXITSTATUS(*status), 143);
  RecordProperty(
      "milliseconds_to_end",
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
  EXPECT_LT(took, giveBackBound + 500ms);
  EXPECT_TRUE(settingsRestored());
  EXPECT_EQ(s.statusFlagsAtEnd(), s.statusFlagsAtStart()) << "the terminal's file status flags";
}

INSTANTIATE_TEST_SUITE_P(Terminals, UnreadTerminalTest,
                         ::testing::Values(Unread::FullBuffer, Unread::FlowControlled),
                         [](const ::testing::TestParamInfo<Unread>& param) {
                           return nameOf(param.param);
                         });

// Stopped by flow control (Ctrl+S) while the program runs, and started again (Ctrl+Q): what the
// program wrote meanwhile waits for the terminal, and reaches it whole.
using ResumedOutputTest = ProgramTest;

TEST_F(ResumedOutputTest, ATerminalThatTakesOutputAgainGetsAllOfItAndTheProgramGoesOn) {
  PtySession& s = startAtMenu();
  s.stopOutput();
  s.type("ab");
  // The echo is held: the terminal takes none of it, and the program waits for room to write.
  ASSERT_TRUE(s.waitUntil([&] { return s.programWaitsToWrite(); })) << "nothing written";
  ASSERT_TRUE(menuScreen().shownBy(s)) << "the terminal took output while stopped";
  s.resumeOutput();
  ASSERT_TRUE(waitForScreen(menuWithTyped("ab"), {11, 33}));
  s.type("\x7f\x7f");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

// --- A stop while the printer makes no progress ---

// The short time-out program's printer times out after 1 s; a stop lasts well beyond that.
constexpr std::chrono::milliseconds shortTimeout = 1s;
constexpr auto stoppedFor = 1500ms;
// How often SIGCONT comes from outside: several times within one time-out.
constexpr auto continuePace = 200ms;

// The short time-out program printing, under job control, into a FIFO that takes nothing.
class StalledStopTest : public WaitingProgramTest {
 protected:
  void startStalled() {
    SessionOptions options;
    options.program = SHORT_TIMEOUT_PROGRAM_PATH;
    options.jobControl = true;
    startPrintingIntoStalledFifo(options);
  }

  // Stops the program, by the suspend key or by SIGSTOP from outside, for `stoppedFor`; the shell
  // writes on the terminal meanwhile, and clears it. Then does what `atTheEnd` does, and continues
  // the program.
  void stopAndContinue(
      bool suspendKey, const std::function<void()>& atTheEnd = [] {}) {
    PtySession& s = session();
    if (suspendKey) {
      s.typeSuspendKey();
    } else {
      s.sendSignal(SIGSTOP);
    }
    ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; })) << s.dump();
    s.writeToTerminal("\x1b[2J\x1b[H[1]+  Stopped                 parchmentwardenry\n$ fg\n");
    std::this_thread::sleep_for(stoppedFor);
    atTheEnd();
    s.sendSignal(SIGCONT);
  }
};

std::chrono::milliseconds since(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start);
}

// The user's own suspend: the time stopped is left out of the time-out, and nothing else. What the
// printer had waited before the stop still counts, so the rest of the time-out follows the
// continue. The printing screen is painted again first: the cursor is hidden, so where the
// terminal's stands is no part of it.
TEST_F(StalledStopTest, TheSuspendKeyLeavesOutTheTimeStoppedAndNothingElse) {
  constexpr auto waitedBefore = 600ms;
  ASSERT_NO_FATAL_FAILURE(startStalled());
  PtySession& s = session();
  const ExpectedScreen printing = ExpectedScreen::of(s);
  std::this_thread::sleep_for(waitedBefore);
  ASSERT_NO_FATAL_FAILURE(stopAndContinue(true));
  const auto continued = std::chrono::steady_clock::now();
  ASSERT_TRUE(s.waitUntil([&] { return printing.shownBy(s); }))
      << "the time stopped counted as the printer's delay\n"
      << s.dump();
  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt, shortTimeout + 1s));
  RecordProperty("milliseconds_to_recovery", std::to_string(since(continued).count()));
  EXPECT_LT(since(continued), shortTimeout - waitedBefore + 300ms)
      << "the time waited before the stop did not count";
}

// A stop from outside is no suspend of the program's own: the time stopped counts. The deadline
// passed meanwhile, and the printer, looked at once more, still takes nothing.
TEST_F(StalledStopTest, AStopFromOutsideCountsAndTimesOutAsItIsContinued) {
  ASSERT_NO_FATAL_FAILURE(startStalled());
  ASSERT_NO_FATAL_FAILURE(stopAndContinue(false));
  const auto continued = std::chrono::steady_clock::now();
  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt, shortTimeout + 1s));
  RecordProperty("milliseconds_to_recovery", std::to_string(since(continued).count()));
  EXPECT_LT(since(continued), shortTimeout / 2) << "the time stopped did not count";
}

// The printer takes the bytes waiting for it while the program is stopped from outside past the
// deadline: the look at the printer after the continue finds room, and the sheet goes out whole.
TEST_F(StalledStopTest, APrinterThatTookTheBytesWhileStoppedIsNoTimeOut) {
  ASSERT_NO_FATAL_FAILURE(startStalled());
  std::string received;
  // What the FIFO holds then: all the printer had sent.
  ASSERT_NO_FATAL_FAILURE(stopAndContinue(false, [&] { received = readPrintout(0); }));
  const std::size_t sheetBytes = testing::goldenBytes(sheetJob('m').golden).size();
  received += readPrintout(sheetBytes - received.size());
  EXPECT_EQ(received.size(), sheetBytes);
  EXPECT_TRUE(waitForScreen(menuScreen(), menuAnswerAt)) << "the printer counted as timed out";
}

// SIGCONT sent from outside, with no stop before it, as often as several times a time-out: the
// time-out is not started again, and comes when it is due.
TEST_F(StalledStopTest, ContinueSignalsWithoutAStopLeaveTheTimeOutAsItWas) {
  ASSERT_NO_FATAL_FAILURE(startStalled());
  const std::optional<std::chrono::milliseconds> took =
      recoveredUnderContinueSignals(continuePace, 4 * shortTimeout);
  ASSERT_TRUE(took) << "no time-out\n" << session().dump();
  RecordProperty("milliseconds_to_recovery", std::to_string(took->count()));
  EXPECT_LT(*took, shortTimeout + 500ms);
  EXPECT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt));
}

}  // namespace
}  // namespace parchmentwardenry::e2e
