#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/program_test.h"
#include "tests/e2e/session_locale.h"
#include "tests/e2e/test_scheduler.h"
#include "tests/support/case_name.h"
#include "tests/support/fitted_options.h"
#include "tests/support/golden.h"

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;

// The spooler program's printer time-out, and how long lp and the scheduler may take beyond it.
constexpr std::chrono::milliseconds printerTimeout = 2s;
constexpr std::chrono::milliseconds inTime = printerTimeout + 3s;
// How long a job lp gave up on is given to turn up all the same.
constexpr std::chrono::milliseconds settling = 1s;

constexpr int breakStatus = 130;

// Whether each option of `wanted` is one of the blank-separated `options`.
bool hasEveryOption(const std::string& options, const std::vector<std::string>& wanted) {
  std::istringstream given(options);
  const std::vector<std::string> all{std::istream_iterator<std::string>(given), {}};
  return std::all_of(wanted.begin(), wanted.end(), [&](const std::string& option) {
    return std::find(all.begin(), all.end(), option) != all.end();
  });
}

// The options the build's setting has lp handed with the sheet: `fit` as worked out by hand.
std::vector<std::string> handedOptions(char letter) {
  std::istringstream setting(SPOOLER_OPTIONS);
  std::vector<std::string> options;
  for (std::string option; setting >> option;) {
    if (option != "fit") {
      options.push_back(option);
      continue;
    }
    const std::vector<std::string> fitted = testing::fittedOptions(letter);
    options.insert(options.end(), fitted.begin(), fitted.end());
  }
  return options;
}

// Whether lp runs as the program's child, not yet ended.
bool lpRuns(const PtySession& session) {
  const auto children = session.programChildren();
  return std::any_of(children.begin(), children.end(),
                     [](const auto& child) { return child.first == "lp" && child.second != 'Z'; });
}

// The program built to print through the scheduler's queue, run against a scheduler of the
// test's own. Its standard error goes to a file, to be read when it has ended.
class SpoolerTest : public ProgramTest {
 protected:
  void SetUp() override {
    if (const auto reason = TestScheduler::unavailable()) GTEST_SKIP() << *reason;
    scheduler_.emplace();
  }

  TestScheduler& scheduler() { return *scheduler_; }
  fs::path errors() const { return directory() / "errors"; }
  fs::path emptyBin() const { return directory() / "bin"; }

  // `path`: the PATH the program gets, where lp is to be looked for; empty for the tests' own.
  // `ignored`: signals the program is started with ignored.
  SessionOptions spoolerOptions(const std::string& path = {}, std::vector<int> ignored = {}) {
    SessionOptions options;
    options.program = SPOOLER_PROGRAM_PATH;
    options.ignoredSignals = std::move(ignored);
    options.errorOutput = errors();
    options.environment = {{"CUPS_SERVER", scheduler().server()}};
    if (!path.empty()) options.environment.emplace_back("PATH", path);
    return options;
  }
  PtySession& startSpooler(const std::string& path = {}, std::vector<int> ignored = {}) {
    return startAtMenu(spoolerOptions(path, std::move(ignored)));
  }

  // Nothing reached the queue, not even later.
  void expectNothingQueued() {
    std::this_thread::sleep_for(settling);
    EXPECT_EQ(scheduler().allJobs(), "");
    EXPECT_TRUE(scheduler().keptJobs().empty());
  }

 private:
  std::optional<TestScheduler> scheduler_;
};

TEST_F(SpoolerTest, EverySheetArrivesAsOneJobHoldingExactlyTheSheetsBytes) {
  // The same sheets, appended to a file by the program that prints to one.
  startAtMenu(PROGRAM_PATH);
  for (const SheetJob& job : sheetJobs())
    ASSERT_TRUE(printAndReturn(job.letter, inTime)) << job.letter;
  ASSERT_TRUE(exitsFromMenu());
  const std::string printedToFile = readFile(printout());

  startSpooler();
  for (const SheetJob& job : sheetJobs())
    ASSERT_TRUE(printAndReturn(job.letter, inTime)) << job.letter;
  ASSERT_TRUE(exitsFromMenu());
  const std::vector<TestScheduler::Job> jobs = scheduler().waitForJobs(sheetJobs().size(), inTime);
  ASSERT_EQ(jobs.size(), sheetJobs().size());
  std::string printedToQueue;
  for (std::size_t i = 0; i < jobs.size(); ++i) {
    const SheetJob& sheet = sheetJobs()[i];
    SCOPED_TRACE("sheet " + sheet.name);
    EXPECT_EQ(jobs[i].title, sheet.title);
    EXPECT_EQ(jobs[i].bytes.size(), testing::goldenBytes(sheet.golden).size());
    // The build's text options reach the scheduler as the job's, beside the bytes: a raw queue
    // prints the bytes as they are.
    EXPECT_TRUE(hasEveryOption(jobs[i].options, handedOptions(sheet.letter))) << jobs[i].options;
    EXPECT_FALSE(hasEveryOption(jobs[i].options, {"fit"})) << jobs[i].options;
    printedToQueue += jobs[i].bytes;
  }
  EXPECT_EQ(printedToQueue, printedToFile);
  EXPECT_EQ(readFile(errors()), "") << "a run without faults tells of none";
}

TEST_F(SpoolerTest, AnAbortedSheetQueuesNothing) {
  PtySession& s = startSpooler();
  s.type("s\r");
  ASSERT_TRUE(waitForScreen(confirmationScreen(sheetJob('s')), {1, 63}));
  s.type("y\r");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  ASSERT_TRUE(exitsFromMenu());
  expectNothingQueued();
}

// The break key typed with the answer ends the program before the first line: nothing queued.
TEST_F(SpoolerTest, TheBreakKeyBeforeTheFirstLineQueuesNothing) {
  PtySession& s = startSpooler();
  s.type("m\r");
  ASSERT_TRUE(waitForScreen(confirmationScreen(sheetJob('m')), {1, 77}));
  s.type("n\x03\r");
  EXPECT_TRUE(endsWith(breakStatus));
  EXPECT_TRUE(settingsRestored());
  expectNothingQueued();
}

// Ctrl+C while lp waits on a scheduler that has stopped: the program ends at once, lp is ended
// with it, and the job never reaches the queue.
TEST_F(SpoolerTest, TheBreakKeyWhileTheSheetPrintsLeavesNoJobQueued) {
  PtySession& s = startSpooler();
  scheduler().stop();
  ASSERT_TRUE(printSheet('d'));
  const ExpectedScreen printing = roomSheetPrintingScreen();
  ASSERT_TRUE(s.waitUntil([&] { return printing.shownBy(s); })) << s.dump();
  ASSERT_TRUE(s.waitUntil([&] { return lpRuns(s); })) << "lp never ran";
  s.type("\x03");
  EXPECT_TRUE(endsWith(breakStatus, printerTimeout / 2));
  EXPECT_TRUE(settingsRestored());
  scheduler().resume();
  expectNothingQueued();
  EXPECT_EQ(readFile(errors()), "");
}

// Started by a parent that ignores SIGCHLD, and suspended while lp waits for a stopped scheduler:
// lp hands the sheet over and ends while the program is stopped, and has still printed.
TEST_F(SpoolerTest, AnLpThatEndsWhileTheProgramIsSuspendedHasPrinted) {
  SessionOptions options = spoolerOptions({}, {SIGCHLD});
  options.jobControl = true;
  PtySession& s = startAtMenu(options);
  scheduler().stop();
  ASSERT_TRUE(printSheet('d'));
  const ExpectedScreen printing = roomSheetPrintingScreen();
  ASSERT_TRUE(s.waitUntil([&] { return printing.shownBy(s); })) << s.dump();
  // The sheet is handed to lp at its end, which a slow machine reaches well after the screen.
  ASSERT_TRUE(s.waitUntil([&] { return lpRuns(s); })) << "lp never started";
  s.typeSuspendKey();
  ASSERT_TRUE(s.waitUntil([&] { return s.programState() == 'T'; })) << s.dump();
  scheduler().resume();
  ASSERT_EQ(scheduler().waitForJobs(1, inTime).size(), 1u);
  ASSERT_TRUE(s.waitUntil([&] { return !lpRuns(s); }, inTime))
      << "lp did not end after the hand-over";
  s.sendSignal(SIGCONT);
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt, inTime)) << s.dump();
  EXPECT_TRUE(exitsFromMenu());
  EXPECT_EQ(readFile(errors()), "");
}

struct SpoolerFault {
  std::string name;
  // Brings the fault about before the sheet prints, and mends it after the recovery screen.
  std::function<void(TestScheduler&, const fs::path& emptyBin)> make;
  std::function<void(TestScheduler&, const fs::path& emptyBin)> mend;
  bool withoutLp;  // the program's PATH leads to no lp until it is mended
  std::string cause;
  std::vector<int> ignoredAtStart = {};
  std::optional<TestLocale> locale = {};  // the program's and lp's, made with localedef
};

void PrintTo(const SpoolerFault& fault, std::ostream* out) {
  *out << fault.name;
}

std::vector<SpoolerFault> spoolerFaults() {
  const auto nothing = [](TestScheduler&, const fs::path&) {};
  return {
      {"RefusingQueue", [](TestScheduler& s, const fs::path&) { s.reject(); },
       [](TestScheduler& s, const fs::path&) { s.accept(); }, false,
       "lp: Destination \"pward-test\" is not accepting jobs."},
      // As a parent that ignores SIGCHLD would start it: lp's status must still be read.
      {"RefusingQueueWithChildSignalsIgnored",
       [](TestScheduler& s, const fs::path&) { s.reject(); },
       [](TestScheduler& s, const fs::path&) { s.accept(); },
       false,
       "lp: Destination \"pward-test\" is not accepting jobs.",
       {SIGCHLD}},
      {"MissingLp", nothing,
       [](TestScheduler&, const fs::path& bin) { fs::create_symlink("/usr/bin/lp", bin / "lp"); },
       true, "lp: No such file or directory"},
      {"HungScheduler", [](TestScheduler& s, const fs::path&) { s.stop(); },
       [](TestScheduler& s, const fs::path&) { s.resume(); }, false,
       "lp had not taken the whole sheet within 2 seconds"},
      // lp's own words, in Latin-1 as lp writes them there: its translation's quotes „“ are not
      // in the set, and lp writes them as '?'; ä is the byte 0xE4.
      {"RefusingQueueInGerman",
       [](TestScheduler& s, const fs::path&) { s.reject(); },
       [](TestScheduler& s, const fs::path&) { s.accept(); },
       false,
       "lp: Ziel ?pward-test? akzeptiert keine Druckauftr\xE4ge.",
       {},
       germanLatin1},
  };
}

class SpoolerFaultTest : public SpoolerTest, public ::testing::WithParamInterface<SpoolerFault> {};

TEST_P(SpoolerFaultTest, ShowsTheRecoveryScreenInTimeAndTheNextSheetPrints) {
  const SpoolerFault& fault = GetParam();
  fs::create_directory(emptyBin());
  SessionOptions options =
      spoolerOptions(fault.withoutLp ? emptyBin().string() : "", fault.ignoredAtStart);
  if (fault.locale) {
    const fs::path locales = directory() / "locales";
    ASSERT_TRUE(makeLocale(*fault.locale, locales))
        << "localedef could not make " << fault.locale->locale() << " (the package locales)";
    useLocale(options, *fault.locale, locales);
  }
  PtySession& s = startAtMenu(options);
  fault.make(scheduler(), emptyBin());
  ASSERT_TRUE(printSheet('s'));
  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt, inTime));
  ASSERT_TRUE(waitForBells(4));
  fault.mend(scheduler(), emptyBin());
  s.type("y\r");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  ASSERT_TRUE(printAndReturn('r', inTime));
  ASSERT_TRUE(exitsFromMenu());

  const std::vector<TestScheduler::Job> jobs = scheduler().waitForJobs(1, inTime);
  ASSERT_FALSE(jobs.empty());
  EXPECT_EQ(jobs.back().title, sheetJob('r').title);
  EXPECT_EQ(jobs.back().bytes.size(), testing::goldenBytes(sheetJob('r').golden).size());
  EXPECT_EQ(readFile(errors()), "parchmentwardenry: " + fault.cause + "\n");
  // The cause follows the terminal's give-back: it is not on the terminal at all here.
  EXPECT_EQ(s.output().find(fault.cause), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Faults, SpoolerFaultTest, ::testing::ValuesIn(spoolerFaults()),
                         testing::caseName);

// With its standard error on the terminal, the program tells the causes after it has given the
// terminal back: each distinct one once, below the last screen.
TEST_F(SpoolerTest, TheCausesFollowTheTerminalsGiveBackOnceEach) {
  SessionOptions options = spoolerOptions();
  options.errorOutput.clear();
  PtySession& s = startAtMenu(options);
  scheduler().reject();
  for (std::size_t fault = 0; fault < 2; ++fault) {
    ASSERT_TRUE(printSheet('a'));
    ASSERT_TRUE(recoverAndReturn(4 * fault, inTime));
  }
  ASSERT_TRUE(exitsFromMenu());
  const std::string& output = s.output();
  const std::string cause =
      "parchmentwardenry: lp: Destination \"pward-test\" is not accepting jobs.\r\n";
  const std::string autowrapOn = "\x1b[?7h";  // the last thing given back
  const std::size_t givenBack = output.rfind(autowrapOn);
  ASSERT_NE(givenBack, std::string::npos);
  EXPECT_EQ(output.substr(givenBack + autowrapOn.size()), cause);
}

// The spooler program with an lp of the test's own first on its PATH, a shell script run in the
// program's directory. Its standard error goes to a file, to be read when it has ended.
class FakeLpTest : public ProgramTest {
 protected:
  void fakeLp(const std::string& body) {
    fs::create_directory(directory() / "bin");
    const fs::path lp = directory() / "bin" / "lp";
    writeFile(lp, "#!/bin/sh\n" + body + "\n");
    fs::permissions(lp, fs::perms::owner_all);
  }
  SessionOptions spoolerOptions() {
    SessionOptions options;
    options.program = SPOOLER_PROGRAM_PATH;
    options.errorOutput = errors();
    options.environment = {{"PATH", (directory() / "bin").string() + ":/usr/bin:/bin"}};
    return options;
  }
  PtySession& startSpooler() { return startAtMenu(spoolerOptions()); }
  fs::path errors() const { return directory() / "errors"; }
};

// lp ends in good time while the terminal takes nothing for longer than the time-out and window
// changes keep arriving, each one pending as the next wait begins: lp's end is still seen, and
// the sheet counts as printed.
TEST_F(FakeLpTest, AnLpThatEndedInTimeIsNoTimeOutUnderASignalStorm) {
  fakeLp("cat > job; sleep 0.2; exit 0");
  PtySession& s = startSpooler();
  ASSERT_TRUE(printSheet('d'));
  const ExpectedScreen printing = roomSheetPrintingScreen();
  ASSERT_TRUE(s.waitUntil([&] { return printing.shownBy(s); })) << s.dump();
  const fs::path job = directory() / "job";
  ASSERT_TRUE(s.waitUntil([&] {
    return readFile(job).size() == testing::goldenBytes(sheetJob('d').golden).size();
  })) << "lp has not read the sheet";
  s.stopOutput();
  const auto stormEnd = std::chrono::steady_clock::now() + printerTimeout + 1500ms;
  while (std::chrono::steady_clock::now() < stormEnd) {
    s.sendSignal(SIGWINCH);
    std::this_thread::sleep_for(10ms);
  }
  s.resumeOutput();
  const bool printed = waitForScreen(menuScreen(), menuAnswerAt);
  if (!printed) s.type("y\r");  // from the recovery screen back to the menu, to read the cause
  ASSERT_TRUE(exitsFromMenu());
  EXPECT_TRUE(printed) << "the recovery screen showed";
  EXPECT_EQ(readFile(errors()), "");
}

// An lp that takes the sheet and never ends, while SIGCONT comes from outside, with no stop before
// it, several times a time-out: the time-out comes when it is due all the same.
TEST_F(FakeLpTest, AnLpThatNeverEndsTimesOutUnderContinueSignals) {
  fakeLp("cat > /dev/null; exec sleep 60");
  PtySession& s = startSpooler();
  ASSERT_TRUE(printSheet('a'));
  const std::optional<std::chrono::milliseconds> took =
      recoveredUnderContinueSignals(printerTimeout / 10, 3 * printerTimeout);
  ASSERT_TRUE(took) << "no time-out\n" << s.dump();
  RecordProperty("milliseconds_to_recovery", std::to_string(took->count()));
  EXPECT_LT(*took, printerTimeout + 1s);
  ASSERT_TRUE(recoverAndReturn(0));
  ASSERT_TRUE(exitsFromMenu());
  EXPECT_EQ(readFile(errors()),
            "parchmentwardenry: lp read the whole sheet but did not end within 2 seconds: the "
            "sheet may still print\n");
}

// Started by a parent that left SIGCHLD blocked: lp's end is still told at once, and a sheet lp
// takes at once is back at the menu well within the time-out.
TEST_F(FakeLpTest, WithChildSignalsBlockedAtStartLpsEndIsSeenAtOnce) {
  fakeLp("cat > /dev/null");
  SessionOptions options = spoolerOptions();
  options.blockedSignals = {SIGCHLD};
  startAtMenu(options);
  ASSERT_TRUE(printSheet('a'));
  EXPECT_TRUE(waitForScreen(menuScreen(), menuAnswerAt, printerTimeout / 2))
      << "the sheet held the menu back";
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt, inTime));
  ASSERT_TRUE(exitsFromMenu());
  EXPECT_EQ(readFile(errors()), "");
}

// lp's words on standard error, after the terminal is given back, in an 8-bit locale, where lp
// writes in the locale's own set. Each character keeps its letter, and none of the bytes
// 0x80-0x9F, which a terminal in such a set takes as controls, gets out: not Latin-1's C1
// controls (UTF-8's Ý and Ü hold 0x9D and 0x9C), nor KOI8-R's ─, no-break space and ⌡.
struct CauseInLocale {
  TestLocale locale;
  std::string lpWrites;  // in printf's words
  std::string written;   // the cause as the program writes it
};

void PrintTo(const CauseInLocale& cause, std::ostream* out) {
  *out << cause.locale.name;
}

class CauseInLocaleTest : public FakeLpTest, public ::testing::WithParamInterface<CauseInLocale> {};

TEST_P(CauseInLocaleTest, LpsWordsKeepTheirLettersInTheLocalesSet) {
  const CauseInLocale& c = GetParam();
  const fs::path locales = directory() / "locales";
  ASSERT_TRUE(makeLocale(c.locale, locales))
      << "localedef could not make " << c.locale.locale() << " (the package locales)";
  fakeLp("cat >/dev/null; printf '" + c.lpWrites + "\\n' >&2; exit 1");
  SessionOptions options = spoolerOptions();
  useLocale(options, c.locale, locales);
  PtySession& s = startAtMenu(options);
  ASSERT_TRUE(printSheet('a'));
  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt));
  s.type("y\r");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  ASSERT_TRUE(exitsFromMenu());
  EXPECT_EQ(readFile(errors()), "parchmentwardenry: " + c.written + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Locales, CauseInLocaleTest,
    ::testing::Values(CauseInLocale{latin1, "lp: Auftr\\344ge \\335\\334\\333 \\303\\235\\303\\234",
                                    "lp: Auftr\xE4ge \xDD\xDC\xDB \xC3?\xC3?"},
                      // Назначение, then ─, the no-break space and ⌡.
                      CauseInLocale{koi8r,
                                    "lp: \\356\\301\\332\\316\\301\\336\\305\\316\\311\\305 "
                                    "\\200\\232\\233",
                                    "lp: \xEE\xC1\xDA\xCE\xC1\xDE\xC5\xCE\xC9\xC5 ???"}),
    [](const ::testing::TestParamInfo<CauseInLocale>& param) { return param.param.locale.name; });

}  // namespace
}  // namespace parchmentwardenry::e2e
