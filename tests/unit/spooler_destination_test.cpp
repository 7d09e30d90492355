#include "printer/spooler_destination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "console/printer_port.h"
#include "console/program_end.h"
#include "tests/support/case_name.h"
#include "tests/support/poll_waiter.h"
#include "tests/support/scripted_printer.h"
#include "tests/support/temp_directory.h"
#include "tests/support/written_causes.h"

namespace parchmentwardenry {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::readFile;
using testing::writtenCauses;
using Clock = std::chrono::steady_clock;

constexpr std::chrono::milliseconds patient = 5s;
constexpr std::chrono::milliseconds shortTimeout = 300ms;

std::string sheetBytes() {
  std::string bytes;
  for (int line = 0; line < 60; ++line)
    bytes += std::string(70, static_cast<char>('A' + line % 26)) + "\r\n";
  return bytes;
}

// The pipe that descriptor `fd` reaches in a listing of `ls -l /proc/PID/fd`: "pipe:[inode]".
std::string pipeOf(const std::string& listing, int fd) {
  std::istringstream lines(listing);
  const std::string wanted = " " + std::to_string(fd) + " -> pipe:";
  for (std::string line; std::getline(lines, line);) {
    if (const auto at = line.find(wanted); at != std::string::npos)
      return line.substr(at + wanted.size() - 5);
  }
  return {};
}

// What a new pipe holds before a write to it blocks.
std::size_t pipeCapacity() {
#ifdef F_GETPIPE_SZ
  int ends[2];
  if (::pipe(ends) != 0) throw std::runtime_error("pipe");
  const int capacity = ::fcntl(ends[1], F_GETPIPE_SZ);
  ::close(ends[0]);
  ::close(ends[1]);
  if (capacity > 0) return static_cast<std::size_t>(capacity);
#endif
  return 65536;
}

// Whether the process still has a child, running or not yet reaped.
bool hasChildren() {
  return ::waitpid(-1, nullptr, WNOHANG) != -1 || errno != ECHILD;
}

// A directory whose bin/ holds the lp the destination finds first on PATH: a shell script the
// test writes, given the directory as $DIR.
class SpoolerDestinationTest : public ::testing::Test {
 protected:
  SpoolerDestinationTest() {
    fs::create_directory(dir_ / "bin");
    if (const char* path = std::getenv("PATH")) savedPath_ = path;
    usePath((dir_ / "bin").string() + ":/usr/bin:/bin");
    ::setenv("DIR", dir_.c_str(), 1);
    // As in the program, where a reader that leaves, or a file that cannot grow, must come back
    // as an error.
    savedPipe_ = std::signal(SIGPIPE, SIG_IGN);
    savedFileSize_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  ~SpoolerDestinationTest() override {
    std::signal(SIGPIPE, savedPipe_);
    std::signal(SIGXFSZ, savedFileSize_);
    if (savedPath_) usePath(*savedPath_);
    ::unsetenv("DIR");
  }

  static void usePath(const std::string& path) { ::setenv("PATH", path.c_str(), 1); }

  // `shell` runs the script: bash keeps the signal mask it was started with, where dash clears
  // its own.
  void fakeLp(const std::string& body, const char* shell = "/bin/sh") {
    const fs::path lp = dir_ / "bin" / "lp";
    testing::writeFile(lp, std::string("#!") + shell + "\n" + body + "\n");
    fs::permissions(lp, fs::perms::owner_all);
  }

  // Hands one job to lp; its status.
  std::uint8_t print(SpoolerDestination& destination, const std::string& bytes,
                     std::string_view name = "spell book") {
    EXPECT_EQ(destination.send(bytes).accepted, bytes.size());
    const std::uint8_t status = destination.handOverJob(name);
    destination.closeJob();
    return status;
  }

  testing::TempDirectory temp_;
  const fs::path dir_ = temp_.path();
  PollWaiter waiter_;
  FaultCauses causes_;

 private:
  std::optional<std::string> savedPath_;
  void (*savedPipe_)(int) = SIG_DFL;
  void (*savedFileSize_)(int) = SIG_DFL;
};

TEST_F(SpoolerDestinationTest, HandsTheWholeJobToLpWithFixedArgumentsAndTheEnvironment) {
  fakeLp(R"(cat > "$DIR/job"
printf '%s\n' "$@" > "$DIR/arguments"
echo "$CUPS_SERVER" > "$DIR/server"
ls -l /proc/$$/fd > "$DIR/descriptors"
grep SigIgn /proc/$$/status > "$DIR/ignored"
echo 'lp: request id is office-1 (1 file(s))')");
  ::setenv("CUPS_SERVER", "/run/elsewhere.sock", 1);
  SpoolerDestination destination("office", patient, waiter_, causes_);
  const std::string sheet = sheetBytes();
  // The port sends a line at a time.
  for (std::size_t at = 0; at < sheet.size(); at += 72) {
    ASSERT_EQ(destination.send(sheet.substr(at, 72)).status, 0);
  }
  EXPECT_FALSE(fs::exists(dir_ / "job")) << "nothing reaches lp before the job's end";
  EXPECT_EQ(destination.handOverJob("spell book"), 0);
  ::unsetenv("CUPS_SERVER");

  EXPECT_EQ(readFile(dir_ / "job"), sheet);
  EXPECT_EQ(readFile(dir_ / "arguments"), "-s\n-t\nParchmentwardenry: spell book\n-d\noffice\n");
  EXPECT_EQ(readFile(dir_ / "server"), "/run/elsewhere.sock\n");
  const std::string descriptors = readFile(dir_ / "descriptors");
  EXPECT_EQ(descriptors.find("eventpoll"), std::string::npos) << descriptors;
  EXPECT_EQ(descriptors.find("pidfd"), std::string::npos) << descriptors;
  // lp holds its ends of the two pipes; the program's ends stay with the program.
  const std::string jobPipe = pipeOf(descriptors, 0);
  const std::string outputPipe = pipeOf(descriptors, 2);
  ASSERT_FALSE(jobPipe.empty() || outputPipe.empty()) << descriptors;
  std::istringstream lines(descriptors);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_FALSE(line.starts_with("l-w") && line.ends_with(jobPipe)) << line;
    EXPECT_FALSE(line.starts_with("lr-") && line.ends_with(outputPipe)) << line;
  }
  const unsigned long ignored = std::stoul(readFile(dir_ / "ignored").substr(7), nullptr, 16);
  for (const int number : {SIGPIPE, SIGXFSZ})
    EXPECT_EQ(ignored & (1ul << (number - 1)), 0u) << "lp inherits signal " << number << " ignored";
  EXPECT_TRUE(writtenCauses(causes_).empty());
  EXPECT_FALSE(hasChildren());
}

TEST_F(SpoolerDestinationTest, TheDefaultQueueIsNotNamed) {
  fakeLp(R"(cat > /dev/null; printf '%s\n' "$@" > "$DIR/arguments")");
  SpoolerDestination destination("", patient, waiter_, causes_);
  EXPECT_EQ(print(destination, "x\r\n", "character sheet"), 0);
  EXPECT_EQ(readFile(dir_ / "arguments"), "-s\n-t\nParchmentwardenry: character sheet\n");
}

// Each option after a -o of its own, as lp reads it, `fit` as the options fitted to the job where
// it stands, and the job's bytes as they were. The 60 lines of 70 columns: 62 rows in Letter's
// 720 points take 10.33 cpi, so 10.35 and 6.21 lpi; a column of 6.9565 points, 70 of them 487.0,
// page-left 301.75 - 243.5 = 58.3, page-right 595 - 58 - 71 * 6.9565 = 43.1.
TEST_F(SpoolerDestinationTest, HandsLpEachOptionOnItsOwnAndTheFittedOnesForFit) {
  fakeLp(R"(cat > "$DIR/job"; printf '%s\n' "$@" > "$DIR/arguments")");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"cpi=12", "lpi=7", "landscape"}, "-o\ncpi=12\n-o\nlpi=7\n-o\nlandscape\n"},
      {{"sides=two-sided-long-edge", "fit", "page-top=54"},
       "-o\nsides=two-sided-long-edge\n-o\ncpi=10.35\n-o\nlpi=6.21\n-o\npage-left=58\n-o\n"
       "page-right=43\n-o\npage-top=54\n"},
  };
  for (const auto& [options, handed] : cases) {
    SpoolerDestination destination("office", patient, waiter_, causes_, options);
    const std::string sheet = sheetBytes();
    EXPECT_EQ(print(destination, sheet), 0);
    EXPECT_EQ(readFile(dir_ / "arguments"),
              "-s\n-t\nParchmentwardenry: spell book\n-d\noffice\n" + handed);
    EXPECT_EQ(readFile(dir_ / "job"), sheet);
  }
}

// Each job is handed over on its own; one cut short by a fault is dropped.
TEST_F(SpoolerDestinationTest, OneSpoolerJobPerPrintJobAndNoneForAJobCutShort) {
  fakeLp(R"(cat >> "$DIR/jobs"; echo '|' >> "$DIR/jobs")");
  SpoolerDestination destination("", patient, waiter_, causes_);
  EXPECT_EQ(print(destination, "one\r\n"), 0);
  destination.send("abandoned\r\n");
  destination.closeJob();
  EXPECT_EQ(print(destination, "two\r\n"), 0);
  EXPECT_EQ(readFile(dir_ / "jobs"), "one\r\n|\ntwo\r\n|\n");
}

struct LpCase {
  const char* name;
  const char* script;  // the fake lp's body; the job is on its standard input
  std::chrono::milliseconds timeout;
  std::uint8_t status;
  const char* cause;  // nullptr: none
};
void PrintTo(const LpCase& tested, std::ostream* out) {
  *out << tested.name;
}

class LpOutcomeTest : public SpoolerDestinationTest,
                      public ::testing::WithParamInterface<LpCase> {};

TEST_P(LpOutcomeTest, EndsInTimeWithTheStatusAndTheCause) {
  const LpCase& c = GetParam();
  fakeLp(c.script);
  SpoolerDestination destination("office", c.timeout, waiter_, causes_);
  const auto start = Clock::now();
  const std::uint8_t status = print(destination, sheetBytes());
  const auto took = Clock::now() - start;
  EXPECT_EQ(status, c.status);
  EXPECT_LT(took, c.timeout + 1s);
  if (c.status == printer_status::timeout) {
    EXPECT_GE(took, c.timeout);
  }
  if (c.cause) {
    EXPECT_EQ(writtenCauses(causes_), std::vector<std::string>{c.cause});
  } else {
    EXPECT_TRUE(writtenCauses(causes_).empty()) << writtenCauses(causes_).front();
  }
  EXPECT_FALSE(hasChildren()) << "lp was left running or unreaped";
}

const LpCase lpCases[] = {
    {"Refuses",
     "cat > /dev/null\necho 'lp: Destination \"office\" is not accepting jobs.' >&2\nexit 1",
     patient, printer_status::ioError, "lp: Destination \"office\" is not accepting jobs."},
    {"ReadsNothingAndFails", "echo 'lp: Error - The printer or class does not exist.'; exit 1",
     patient, printer_status::ioError, "lp: Error - The printer or class does not exist."},
    {"FailsSilently", "cat > /dev/null; exit 3", patient, printer_status::ioError,
     "lp ended with status 3"},
    {"ReadsNothingAndSucceeds", "exit 0", patient, printer_status::ioError,
     "lp ended before it had read the whole job"},
    {"ClosesItsInputEarly", "exec 0<&-; sleep 0.1; exit 0", patient, printer_status::ioError,
     "lp ended before it had read the whole job"},
    {"IsKilled", "cat > /dev/null; kill -9 $$", patient, printer_status::ioError,
     "lp was ended by signal 9"},
    {"FloodsThenSucceeds", "cat > /dev/null; yes 'lp: warning' | head -c 20000000 >&2", patient, 0,
     nullptr},
    {"FloodsThenFails", "cat > /dev/null; yes 'lp: flood' | head -c 20000000; exit 2", patient,
     printer_status::ioError, "lp: flood"},
    // The last words end in a blank and a carriage return, and a line of them alone follows:
    // neither is part of the cause.
    {"EndsItsLinesWithCarriageReturnsAndBlanks",
     "cat > /dev/null; printf 'lp: warning\\nlp: refused \\r\\n \\r\\n' >&2; exit 1", patient,
     printer_status::ioError, "lp: refused"},
    {"WritesControlCharacters", "cat > /dev/null; printf 'lp: \\033[2J\\007gone\\n'; exit 1",
     patient, printer_status::ioError, "lp: ?[2J?gone"},
    {"FloodsForever", "cat > /dev/null; exec yes 'lp: flood'", shortTimeout,
     printer_status::timeout,
     "lp read the whole sheet but did not end within 0.3 seconds: the sheet may still print"},
    {"NeverEnds", "cat > /dev/null; exec sleep 60", shortTimeout, printer_status::timeout,
     "lp read the whole sheet but did not end within 0.3 seconds: the sheet may still print"},
    {"NeverReads", "exec sleep 60", shortTimeout, printer_status::timeout,
     "lp had not taken the whole sheet within 0.3 seconds"},
    {"ReadsAllButTheEnd", "head -c 4319 > /dev/null; exec sleep 60", shortTimeout,
     printer_status::timeout, "lp had not taken the whole sheet within 0.3 seconds"},
};

INSTANTIATE_TEST_SUITE_P(FakeLp, LpOutcomeTest, ::testing::ValuesIn(lpCases), testing::caseName);

// lp's message is kept to 240 bytes, never ending within a character.
TEST_F(SpoolerDestinationTest, ALongMessageIsCutAtAWholeCharacter) {
  const std::string fill(234, 'x');
  for (const auto& [extra, kept] :
       {std::pair{"", "lp: " + fill + "\xC3\xA9"}, std::pair{"y", "lp: " + fill + "y"}}) {
    fakeLp("cat > /dev/null; printf 'lp: " + fill + extra + "\\303\\251 and more\\n'; exit 1");
    FaultCauses causes;
    SpoolerDestination destination("", patient, waiter_, causes);
    EXPECT_EQ(print(destination, sheetBytes()), printer_status::ioError);
    EXPECT_EQ(writtenCauses(causes), std::vector<std::string>{kept}) << extra;
  }
}

TEST_F(SpoolerDestinationTest, ALpMissingFromThePathIsAnInputOutputError) {
  usePath((dir_ / "bin").string());
  SpoolerDestination destination("", patient, waiter_, causes_);
  EXPECT_EQ(print(destination, "x\r\n"), printer_status::ioError);
  EXPECT_EQ(writtenCauses(causes_), std::vector<std::string>{"lp: No such file or directory"});
  EXPECT_FALSE(hasChildren()) << "the child that could not become lp was not reaped";
}

// lp starts with no signal blocked, whatever the program's parent left blocked.
TEST_F(SpoolerDestinationTest, LpStartsWithNoSignalBlocked) {
  fakeLp(R"(cat > /dev/null; exec grep SigBlk /proc/self/status > "$DIR/blocked")", "/bin/bash");
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int number : {SIGHUP, SIGUSR1, SIGTERM, SIGWINCH}) sigaddset(&blocked, number);
  sigset_t saved;
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &blocked, &saved), 0);
  SpoolerDestination destination("", patient, waiter_, causes_);
  const std::uint8_t status = print(destination, sheetBytes());
  ::sigprocmask(SIG_SETMASK, &saved, nullptr);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(readFile(dir_ / "blocked"), "SigBlk:\t0000000000000000\n");
}

// A sheet larger than the job's pipe holds goes in as lp makes room, however late it reads: a
// full pipe is no closed one.
TEST_F(SpoolerDestinationTest, ASheetLargerThanThePipeReachesALateLpWhole) {
  fakeLp(R"(sleep 0.3; cat > "$DIR/job")");
  std::string sheet;
  while (sheet.size() < 4 * pipeCapacity()) sheet += sheetBytes();
  ASSERT_LE(sheet.size(), SpoolerDestination::largestJob);
  SpoolerDestination destination("", patient, waiter_, causes_);
  EXPECT_EQ(print(destination, sheet), 0);
  EXPECT_TRUE(writtenCauses(causes_).empty()) << writtenCauses(causes_).front();
  const std::string job = readFile(dir_ / "job");
  EXPECT_EQ(job.size(), sheet.size());
  EXPECT_TRUE(job == sheet) << "the job's bytes differ";
}

TEST_F(SpoolerDestinationTest, TheBreakKeyWhileLpRunsEndsItAndReapsIt) {
  fakeLp("exec sleep 60");
  PollWaiter waiter;
  waiter.breakOnWait = true;
  SpoolerDestination destination("", patient, waiter, causes_);
  destination.send("x\r\n");
  EXPECT_THROW(destination.handOverJob("spell book"), ProgramEnd);
  EXPECT_FALSE(hasChildren());
}

// Where something else in the process reaps lp first, its status is lost: that is no proof of a
// printed sheet, even from an lp that read the whole job and succeeded.
TEST_F(SpoolerDestinationTest, AnLpWhoseStatusCannotBeReadHasNotPrinted) {
  fakeLp("cat > /dev/null; exit 0");
  PollWaiter waiter;
  // Once the whole job is written (nothing is watched for room any more), lp is reaped here.
  waiter.beforeWait = [](std::span<pollfd> watched) {
    if (std::none_of(watched.begin(), watched.end(),
                     [](const pollfd& entry) { return entry.fd >= 0 && (entry.events & POLLOUT); }))
      ::waitpid(-1, nullptr, 0);
  };
  SpoolerDestination destination("", patient, waiter, causes_);
  EXPECT_EQ(print(destination, sheetBytes()), printer_status::ioError);
  EXPECT_EQ(writtenCauses(causes_),
            std::vector<std::string>{std::string("lp: ") + std::strerror(ECHILD)});
  EXPECT_FALSE(hasChildren());
}

// A time-out ends what lp started too: nothing of the job given up on reaches the queue later.
TEST_F(SpoolerDestinationTest, ATimeOutEndsWhatLpStarted) {
  fakeLp("exec 3<&0; (sleep 1; cat <&3 > \"$DIR/late\") & wait");
  SpoolerDestination destination("", shortTimeout, waiter_, causes_);
  EXPECT_EQ(print(destination, sheetBytes()), printer_status::timeout);
  std::this_thread::sleep_for(1500ms);
  EXPECT_FALSE(fs::exists(dir_ / "late")) << "the job reached the queue after its time-out";
}

// lp leads a session of its own, with no controlling terminal: it can neither write on the
// program's screen nor be stopped by the terminal's job control.
TEST_F(SpoolerDestinationTest, LpLeadsASessionOfItsOwnWithoutATerminal) {
  fakeLp(R"(cat > /dev/null
read -r stat < /proc/$$/stat
set -- $stat
echo "$1 $6 $7" > "$DIR/session")");
  SpoolerDestination destination("", patient, waiter_, causes_);
  EXPECT_EQ(print(destination, sheetBytes()), 0);
  std::istringstream fields(readFile(dir_ / "session"));
  long pid = 0, session = 0, terminal = -1;
  fields >> pid >> session >> terminal;
  EXPECT_EQ(session, pid) << "lp does not lead a session";
  EXPECT_EQ(terminal, 0) << "lp has a controlling terminal";
}

// A wait that is never told of lp's end: the pipe its SIGCHLD wakes, the last one watched, is left
// out, as when signals keep the wait from looking at it.
class WaitBlindToLpsEnd : public Waiter {
 public:
  WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) override {
    const int ready = ::poll(watched.data(), watched.size() - 1, static_cast<int>(timeout.count()));
    watched.back().revents = 0;
    return ready > 0 ? WaitResult::Ready : WaitResult::TimedOut;
  }
};

TEST_F(SpoolerDestinationTest, AnLpThatHasEndedIsNoTimeOutThoughItsEndWasNotTold) {
  fakeLp(R"(cat > "$DIR/job")");
  WaitBlindToLpsEnd waiter;
  SpoolerDestination destination("", shortTimeout, waiter, causes_);
  EXPECT_EQ(print(destination, sheetBytes()), 0);
  EXPECT_TRUE(writtenCauses(causes_).empty());
  EXPECT_FALSE(hasChildren());
}

// lp takes the sheet at the end of the first stop, answers, and ends a little after the second: by
// then the time-out has long passed on the steady clock, and not on lp's.
TEST_F(SpoolerDestinationTest, TimeSpentStoppedIsNotLpsDelay) {
  fakeLp("cat > /dev/null; echo printing; sleep 0.75");
  PollWaiter waiter;
  waiter.stopsLeft = 2;
  waiter.stoppedFor = 2 * shortTimeout;
  SpoolerDestination destination("", shortTimeout, waiter, causes_);
  EXPECT_EQ(print(destination, sheetBytes()), 0);
  EXPECT_TRUE(writtenCauses(causes_).empty());
}

TEST_F(SpoolerDestinationTest, AJobPastTheBoundIsRefusedAtTheBound) {
  SpoolerDestination destination("", patient, waiter_, causes_);
  ASSERT_EQ(destination.send(std::string(SpoolerDestination::largestJob - 1, 'a')).status, 0);
  const PrinterReply reply = destination.send("bc");
  EXPECT_EQ(reply.accepted, 1u);
  EXPECT_EQ(reply.status, printer_status::ioError);
  EXPECT_EQ(writtenCauses(causes_).size(), 1u);
}

// Through the port: a refused hand-over is a fault of the job, after all its lines were sent.
TEST_F(SpoolerDestinationTest, ARefusedHandOverIsAnInputOutputFaultOfThePort) {
  fakeLp("cat > /dev/null; exit 1");
  SpoolerDestination destination("", patient, waiter_, causes_);
  testing::ScriptedBreakKey breakKey;
  PrinterPort port(destination, breakKey);
  port.printLine("Name:");
  try {
    port.handOverJob("spell book");
    ADD_FAILURE() << "no fault";
  } catch (const PrinterFault& fault) {
    EXPECT_EQ(fault.kind(), PrinterFault::Kind::IoError);
  }
  EXPECT_EQ(port.column(), 0);
}

}  // namespace
}  // namespace parchmentwardenry
