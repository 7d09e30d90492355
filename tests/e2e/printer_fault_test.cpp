#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>

#include "tests/e2e/program_test.h"
#include "tests/support/case_name.h"
#include "tests/support/golden.h"

namespace parchmentwardenry::e2e {
namespace {

namespace fs = std::filesystem;

using PrinterFaultTest = ProgramTest;

TEST_F(PrinterFaultTest, OutOfPaperRecoversEveryTimeThenEndsThroughTheDisplayCheck) {
  fs::create_symlink("/dev/full", printout());
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.errorOutput = directory() / "errors";
  PtySession& s = startAtMenu(options);
  ASSERT_TRUE(printSheet('a'));
  ASSERT_TRUE(recoverAndReturn(0));
  EXPECT_EQ(bells(), 4u);
  ASSERT_TRUE(printSheet('m'));
  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt)) << "second fault";
  ASSERT_TRUE(waitForBells(8));
  s.type("n\r");
  ASSERT_TRUE(waitForScreen(displayCheckBelowRecovery(), {24, 3}));
  s.type("n\r");
  EXPECT_TRUE(endsWith(1));
  EXPECT_TRUE(settingsRestored());
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_TRUE(noticeAfterScrolling().shownBy(s));
  EXPECT_EQ(s.cursor(), (CursorPosition{24, 1}));
  EXPECT_EQ(bells(), 8u);
  // Both faults had the same cause: it is told once.
  EXPECT_EQ(readFile(directory() / "errors"),
            "parchmentwardenry: printout.txt: No space left on device\n");
}

// Standard error a pipe whose reader has gone: the causes cannot be told, and the program ends
// with status 1 rather than die of SIGPIPE, however it ends.
struct EndAfterFault {
  std::string name;
  std::string recoveryAnswer;
  std::string lastAnswer;  // at the display check, or the exit question
};

void PrintTo(const EndAfterFault& end, std::ostream* out) {
  *out << end.name;
}

class GoneErrorOutputTest : public ProgramTest,
                            public ::testing::WithParamInterface<EndAfterFault> {};

TEST_P(GoneErrorOutputTest, EndsWithStatus1) {
  fs::create_symlink("/dev/full", printout());
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.errorToGonePipe = true;
  PtySession& s = startAtMenu(options);
  ASSERT_TRUE(printSheet('a'));
  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt));
  s.type(GetParam().recoveryAnswer + "\r");
  if (GetParam().recoveryAnswer == "y") {
    ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
    s.type("x\r");
    ASSERT_TRUE(waitForScreen(exitQuestionScreen(), {12, 27}));
  } else {
    ASSERT_TRUE(waitForScreen(displayCheckBelowRecovery(), {24, 3}));
  }
  s.type(GetParam().lastAnswer + "\r");
  EXPECT_TRUE(endsWith(1));
  EXPECT_TRUE(settingsRestored());
}

INSTANTIATE_TEST_SUITE_P(Ends, GoneErrorOutputTest,
                         ::testing::Values(EndAfterFault{"DisplayCheck", "n", "n"},
                                           EndAfterFault{"ExitConfirmed", "y", "y"}),
                         testing::caseName);

// The check ends the program while the recovery screen's bells still play: a signal then cuts
// the play-out short, and the terminal is given back all the same. On a busy machine the bells may
// play out before the signal can be sent; the scenario is then tried again, a few times.
TEST_F(PrinterFaultTest, ASignalWhileTheLastBellsPlayStillGivesTheTerminalBack) {
  constexpr int tries = 3;
  fs::create_symlink("/dev/full", printout());
  for (int attempt = 1; attempt <= tries; ++attempt) {
    PtySession& s = startAtMenu();
    ASSERT_TRUE(printSheet('a'));
    ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt));
    s.type("n\r");
    // Typed once the check shows: a key typed ahead of it would be thrown away.
    ASSERT_TRUE(waitForScreen(displayCheckBelowRecovery(), {24, 3}));
    s.type("n\r");
    ASSERT_TRUE(s.waitUntil([&] { return noticeAfterScrolling().shownBy(s); }));
    // Fewer than the four bells out, all the output so far read: the last tone has not begun, so
    // the play-out has a quarter of a second to go at least.
    if (s.waitUntil([&] { return bells() >= 4; }, 0ms)) continue;
    s.sendSignal(SIGTERM);
    const std::optional<int> status = s.waitExit();
    ASSERT_TRUE(status);
    ASSERT_TRUE(WIFEXITED(*status)) << "ended by signal " << WTERMSIG(*status);
    EXPECT_EQ(WEXITSTATUS(*status), 143) << "the signal did not cut the play-out short";
    EXPECT_TRUE(settingsRestored());
    EXPECT_TRUE(s.cursorVisible());
    EXPECT_EQ(s.output().find("terminate"), std::string::npos);
    EXPECT_NE(s.output().rfind("\x1b[?7h"), std::string::npos) << "autowrap not given back";
    return;
  }
  FAIL() << "in each of " << tries << " tries the bells had played out before the signal";
}

TEST_F(PrinterFaultTest, FifoWithNoReaderShowsTheSameRecoveryScreen) {
  ASSERT_EQ(::mkfifo(printout().c_str(), 0600), 0);
  startAtMenu();
  ASSERT_TRUE(printSheet('s'));
  ASSERT_TRUE(recoverAndReturn(0));
  EXPECT_TRUE(exitsFromMenu());
  EXPECT_EQ(bells(), 4u);
}

// A block device opens for writing but is no printer: nothing is written to it, and the cause
// says why. The device is a loop device with nothing behind it, made by the test where it may
// make device files.
TEST_F(PrinterFaultTest, ABlockDeviceIsRefusedWithItsCause) {
  constexpr unsigned loopMajor = 7;
  constexpr unsigned loopMinor = 7;
  if (fs::exists("/sys/block/loop7/loop/backing_file")) GTEST_SKIP() << "loop7 is in use";
  if (::mknod(printout().c_str(), S_IFBLK | 0600, makedev(loopMajor, loopMinor)) != 0)
    GTEST_SKIP() << "cannot make a block device here: " << std::strerror(errno);
  SessionOptions options;
  options.program = PROGRAM_PATH;
  options.errorOutput = directory() / "errors";
  startAtMenu(options);
  ASSERT_TRUE(printSheet('s'));
  ASSERT_TRUE(recoverAndReturn(0));
  ASSERT_TRUE(exitsFromMenu());
  EXPECT_EQ(readFile(directory() / "errors"),
            "parchmentwardenry: printout.txt: not a printer device, a FIFO or a regular file\n");
}

// A reader that takes nothing: the destination accepts what fits in the pipe, then times out.
TEST_F(PrinterFaultTest, StalledFifoTimesOutAfterAPrefixOfTheSheet) {
  ASSERT_EQ(::mkfifo(printout().c_str(), 0600), 0);
  const int reader = ::open(printout().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ASSERT_GE(::fcntl(reader, F_SETPIPE_SZ, 4096), 0);
  PtySession& s = startAtMenu(SHORT_TIMEOUT_PROGRAM_PATH);
  ASSERT_TRUE(printSheet('d'));
  // The room sheet's notice stands while the printer is stuck.
  const ExpectedScreen printing = roomSheetPrintingScreen();
  EXPECT_TRUE(s.waitUntil([&] { return printing.shownBy(s); })) << printing.shownBy(s);
  EXPECT_FALSE(s.cursorVisible()) << "the cursor shows only while an answer is read";
  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt));

  std::string received;
  char bytes[4096];
  for (ssize_t count; (count = ::read(reader, bytes, sizeof bytes)) > 0;)
    received.append(bytes, static_cast<std::size_t>(count));
  ::close(reader);
  // The next job opens the destination afresh: now a file, which gets the whole sheet.
  fs::remove(printout());
  writeFile(printout(), "");
  ASSERT_TRUE(waitForBells(4));
  s.type("y\r");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  ASSERT_TRUE(printAndReturn('d'));
  const std::string sheet = readFile(printout());
  ASSERT_EQ(sheet.size(), testing::goldenBytes(sheetJob('d').golden).size());

  EXPECT_FALSE(received.empty());
  EXPECT_LT(received.size(), sheet.size());
  EXPECT_EQ(received, sheet.substr(0, received.size()));
  EXPECT_TRUE(exitsFromMenu());
}

// --- Keys typed before the fault: the recovery screen waits for its own answer ---

struct TypeAheadCase {
  const char* name;
  std::string atAbortQuestion;  // typed at once as the answer
  int entersWhilePrinting;      // then pressed one by one while the printer is stuck
};

void PrintTo(const TypeAheadCase& c, std::ostream* out) {
  *out << c.name;
}

class TypeAheadTest : public ProgramTest, public ::testing::WithParamInterface<TypeAheadCase> {
 protected:
  ~TypeAheadTest() override {
    if (reader_ >= 0) ::close(reader_);
  }
  int reader_ = -1;
};

TEST_P(TypeAheadTest, EntersTypedBeforeTheFaultDoNotAnswerTheRecoveryScreen) {
  const TypeAheadCase& keys = GetParam();
  ASSERT_EQ(::mkfifo(printout().c_str(), 0600), 0);
  reader_ = ::open(printout().c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader_, 0);
  ASSERT_GE(::fcntl(reader_, F_SETPIPE_SZ, 4096), 0);
  PtySession& s = startAtMenu(SHORT_TIMEOUT_PROGRAM_PATH);
  const SheetJob& job = sheetJob('d');
  s.type("d\r");
  ASSERT_TRUE(waitForScreen(confirmationScreen(job), {1, job.answerColumn + 2}));
  s.type(keys.atAbortQuestion);
  const ExpectedScreen printing = roomSheetPrintingScreen();
  ASSERT_TRUE(s.waitUntil([&] { return printing.shownBy(s); })) << s.dump();
  // Well within the printer's second of grace.
  for (int enter = 0; enter < keys.entersWhilePrinting; ++enter) {
    s.waitUntil([] { return false; }, 40ms);
    s.type("\r");
  }

  ASSERT_TRUE(waitForScreen(recoveryScreen(), recoveryAnswerAt));
  ASSERT_TRUE(waitForBells(4));
  EXPECT_FALSE(s.waitUntil([&] { return !recoveryScreen().shownBy(s); }, 300ms))
      << "answered by a key typed before it showed\n"
      << s.dump();
  s.type("y\r");
  ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  EXPECT_TRUE(exitsFromMenu());
}

INSTANTIATE_TEST_SUITE_P(Keys, TypeAheadTest,
                         ::testing::Values(TypeAheadCase{"EnterHeldDown", "n\r\r\r\r\r\r", 6},
                                           TypeAheadCase{"OneEnterWhilePrinting", "n\r", 1}),
                         testing::caseName);

TEST_F(PrinterFaultTest, DataLineOfSeventyNineCharactersKeepsEveryRowInPlace) {
  Contact contact;
  contact.dataPhone = built_contact::longDataPhone;
  ASSERT_EQ(("(DATA) " + contact.dataPhone + ". and Leave a message to " + contact.name).size(),
            79u);
  fs::create_symlink("/dev/full", printout());
  startAtMenu(LONG_CONTACT_PROGRAM_PATH);
  ASSERT_TRUE(printSheet('r'));
  ASSERT_TRUE(recoverAndReturn(0, defaultWait, contact));
  EXPECT_TRUE(exitsFromMenu());
}

}  // namespace
}  // namespace parchmentwardenry::e2e
