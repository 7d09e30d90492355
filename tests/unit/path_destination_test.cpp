#include "printer/path_destination.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "console/printer_fault.h"
#include "console/printer_port.h"
#include "console/program_end.h"
#include "tests/support/poll_waiter.h"
#include "tests/support/scripted_printer.h"
#include "tests/support/temp_directory.h"
#include "tests/support/written_causes.h"

namespace parchmentwardenry {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::readFile;
using testing::writeFile;

constexpr std::chrono::milliseconds shortTimeout = 300ms;

std::string pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('a' + i % 26);
  return bytes;
}

// Everything the reader end of a FIFO holds now, without waiting.
std::string drain(int reader) {
  std::string bytes;
  char buffer[4096];
  ssize_t got = 0;
  while ((got = ::read(reader, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  return bytes;
}

// The biggest file this process may write, lowered for one test.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() { ::setrlimit(RLIMIT_FSIZE, &saved_); }

 private:
  rlimit saved_{};
};

// As long as a stop of the program in the middle of a wait.
constexpr std::chrono::milliseconds stoppedFor = 2 * shortTimeout;

class PathDestinationTest : public ::testing::Test {
 protected:
  // The program ignores both; without that a reader leaving or a full file would kill it.
  static void SetUpTestSuite() {
    savedPipe_ = std::signal(SIGPIPE, SIG_IGN);
    savedFileSize_ = std::signal(SIGXFSZ, SIG_IGN);
  }
  static void TearDownTestSuite() {
    std::signal(SIGPIPE, savedPipe_);
    std::signal(SIGXFSZ, savedFileSize_);
  }

  ~PathDestinationTest() override {
    for (int fd : readers_) ::close(fd);
  }

  fs::path fifo() {
    const fs::path path = dir_ / "fifo";
    ::mkfifo(path.c_str(), 0600);
    return path;
  }
  // Opens the FIFO's reader end, which never blocks.
  int openReader(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    readers_.push_back(fd);
    return fd;
  }

  testing::TempDirectory temp_;
  const fs::path dir_ = temp_.path();
  PollWaiter waiter_;
  FaultCauses causes_;
  std::vector<int> readers_;

 private:
  static inline void (*savedPipe_)(int) = SIG_DFL;
  static inline void (*savedFileSize_)(int) = SIG_DFL;
};

TEST_F(PathDestinationTest, AppendsToAnExistingFileAndKeepsItsContent) {
  const fs::path path = dir_ / "printout.txt";
  writeFile(path, "earlier job\r\n");
  PathDestination destination(path, shortTimeout, waiter_, causes_);
  const PrinterReply reply = destination.send("new line\r\n");
  EXPECT_EQ(reply.accepted, 10u);
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(readFile(path), "earlier job\r\nnew line\r\n");
}

TEST_F(PathDestinationTest, CreatesAMissingFileWithMode0644) {
  const fs::path path = dir_ / "printout.txt";
  const mode_t savedMask = ::umask(022);
  PathDestination destination(path, shortTimeout, waiter_, causes_);
  const PrinterReply reply = destination.send("x\r\n");
  ::umask(savedMask);
  EXPECT_EQ(reply.accepted, 3u);
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0644u);
  EXPECT_EQ(readFile(path), "x\r\n");
}

// Destinations that take the bytes at once or refuse the first one; none of them is created.
TEST_F(PathDestinationTest, AnswersEachKindOfDestination) {
  struct Case {
    const char* what;
    fs::path path;
    std::uint8_t status;
  };
  const Case cases[] = {
      {"the null device", "/dev/null", 0},
      {"a full device", "/dev/full", printer_status::outOfPaper},
      {"a FIFO nobody reads", fifo(), printer_status::ioError},
      {"a directory", dir_, printer_status::ioError},
      {"a missing device", "/dev/parchmentwardenry-lp9", printer_status::ioError},
      {"a file in a missing directory", dir_ / "none" / "out.txt", printer_status::ioError},
  };
  const std::string line = "Name:\r\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const bool existed = fs::exists(c.path);
    PathDestination destination(c.path, shortTimeout, waiter_, causes_);
    const PrinterReply reply = destination.send(line);
    EXPECT_EQ(reply.status, c.status);
    EXPECT_EQ(reply.accepted, c.status ? 0u : line.size());
    EXPECT_EQ(fs::exists(c.path), existed);
    if (!existed) fs::remove(c.path);
  }
}

TEST_F(PathDestinationTest, TimesOutWhenTheReaderStopsAndKeepsExactlyTheAcceptedPrefix) {
  const fs::path path = fifo();
  const int reader = openReader(path);
  PollWaiter waiter;
  PathDestination destination(path, shortTimeout, waiter, causes_);
  const std::string bytes = pattern(1 << 20);

  const auto start = std::chrono::steady_clock::now();
  const PrinterReply reply = destination.send(bytes);
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(reply.status, printer_status::timeout);
  EXPECT_GT(reply.accepted, 0u);
  EXPECT_LT(reply.accepted, bytes.size());
  EXPECT_GE(took, shortTimeout);
  EXPECT_LT(took, 3 * shortTimeout);
  EXPECT_GE(waiter.calls, 1);
  EXPECT_LE(waiter.longest, shortTimeout);
  EXPECT_EQ(drain(reader), bytes.substr(0, reply.accepted));
  // The fault closed the FIFO: its reader sees the end.
  char byte = 0;
  EXPECT_EQ(::read(reader, &byte, 1), 0);
}

// The time-out counts time without progress, not the length of the whole send.
TEST_F(PathDestinationTest, ASlowReaderNeverTimesOut) {
  const fs::path path = fifo();
  const int reader = openReader(path);
  ::fcntl(reader, F_SETFL, 0);
  std::string received;
  std::thread slowReader([&] {
    char buffer[8192];
    ssize_t got = 0;
    do {
      std::this_thread::sleep_for(40ms);
      got = ::read(reader, buffer, sizeof buffer);
      if (got > 0) received.append(buffer, got);
    } while (got > 0);
  });
  PathDestination destination(path, shortTimeout, waiter_, causes_);
  const std::string bytes = pattern(160 * 1024);
  const PrinterReply reply = destination.send(bytes);
  destination.closeJob();
  slowReader.join();
  EXPECT_EQ(reply.status, 0);
  EXPECT_EQ(reply.accepted, bytes.size());
  EXPECT_EQ(received, bytes);
}

TEST_F(PathDestinationTest, TimeSpentStoppedIsNotTheReadersDelay) {
  const fs::path path = fifo();
  openReader(path);
  PollWaiter waiter;
  waiter.stopsLeft = 1;
  waiter.stoppedFor = stoppedFor;
  PathDestination destination(path, shortTimeout, waiter, causes_);

  const auto start = std::chrono::steady_clock::now();
  const PrinterReply reply = destination.send(pattern(1 << 20));
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(reply.status, printer_status::timeout);
  // After the stop a whole time-out of waiting still comes.
  EXPECT_GE(took, stoppedFor + shortTimeout);
}

// A waiter whose clock runs only in its waits: one that finds nothing ready lasts its whole
// time-out there at once, and none on the steady clock, as a wait spent stopped by the user does.
class WaitsOnlyClock : public Waiter {
 public:
  Clock::time_point now() const override { return now_; }
  using Waiter::waitReady;
  WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) override {
    ++calls;
    if (::poll(watched.data(), watched.size(), 0) > 0) return WaitResult::Ready;
    now_ += timeout;
    return WaitResult::TimedOut;
  }
  int calls = 0;

 private:
  Clock::time_point now_{};
};

// The time-out counts on the waiter's clock, which leaves out the time stopped, not on the
// steady one.
TEST_F(PathDestinationTest, TheTimeOutCountsOnTheWaitersClock) {
  const fs::path path = fifo();
  openReader(path);
  WaitsOnlyClock waiter;
  PathDestination destination(path, shortTimeout, waiter, causes_);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(destination.send(pattern(1 << 20)).status, printer_status::timeout);
  EXPECT_LT(std::chrono::steady_clock::now() - start, shortTimeout);
  EXPECT_EQ(waiter.calls, 1);
}

// A printer device that cannot be polled, as the parallel-port driver: poll calls it writable at
// once, whether it takes anything or not. A wait for no event, a pause of the destination's, is
// polled for real; the pause numbered `stopAtPause` is a stop of the program's own instead, which
// its clock leaves out.
class UnpollableDevice : public Waiter {
 public:
  using Waiter::waitReady;
  Clock::time_point now() const override { return Clock::now() - stopped_; }
  WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) override {
    pollfd& device = watched.front();
    if (device.events & POLLOUT) {
      ++writableAnswers;
      device.revents = POLLOUT;
      return WaitResult::Ready;
    }
    ++pauses;
    longestPause = std::max(longestPause, timeout);
    if (pauses == stopAtPause) {
      std::this_thread::sleep_for(stoppedFor);
      stopped_ += stoppedFor;
      return WaitResult::TimedOut;
    }
    const int ready = ::poll(watched.data(), watched.size(), static_cast<int>(timeout.count()));
    return ready > 0 ? WaitResult::Ready : WaitResult::TimedOut;
  }

  int writableAnswers = 0;
  int pauses = 0;
  std::chrono::milliseconds longestPause{0};
  int stopAtPause = 0;

 private:
  Clock::duration stopped_{};
};

// A device that says it is writable and takes nothing is tried again after short pauses, never in
// a spin; a stop of the program in a pause is not its delay, and it times out as any other.
TEST_F(PathDestinationTest, ADeviceThatSaysItIsWritableButTakesNothingIsTriedAfterPauses) {
  const fs::path path = fifo();
  const int reader = openReader(path);
  UnpollableDevice device;
  device.stopAtPause = 3;
  PathDestination destination(path, shortTimeout, device, causes_);

  const auto start = std::chrono::steady_clock::now();
  const PrinterReply reply = destination.send(pattern(1 << 20));
  const auto took = std::chrono::steady_clock::now() - start;

  EXPECT_EQ(reply.status, printer_status::timeout);
  EXPECT_EQ(drain(reader), pattern(1 << 20).substr(0, reply.accepted));
  EXPECT_EQ(testing::writtenCauses(causes_),
            std::vector<std::string>{path.string() + ": took nothing for 0.3 seconds"});
  EXPECT_GE(took, stoppedFor + shortTimeout);
  EXPECT_LT(took, stoppedFor + 3 * shortTimeout);
  // Each time the device was called writable and took nothing, a pause followed, short enough to
  // try it again many times within the time-out, and each pause waited.
  EXPECT_LE(device.writableAnswers, device.pauses + 1);
  EXPECT_LE(device.longestPause, shortTimeout / 10);
  EXPECT_GE(device.pauses, 5);
  EXPECT_LE(device.pauses, took / 10ms);
}

TEST_F(PathDestinationTest, AnInterruptWhileWaitingEndsTheProgram) {
  const fs::path path = fifo();
  openReader(path);
  PollWaiter waiter;
  waiter.breakOnWait = true;
  PathDestination destination(path, shortTimeout, waiter, causes_);
  EXPECT_THROW(destination.send(pattern(1 << 20)), ProgramEnd);
}

TEST_F(PathDestinationTest, AReaderThatLeavesIsAnInputOutputError) {
  const fs::path path = fifo();
  const int reader = openReader(path);
  PathDestination destination(path, shortTimeout, waiter_, causes_);
  ASSERT_EQ(destination.send("first\r\n").accepted, 7u);
  ::close(reader);
  readers_.clear();
  const PrinterReply reply = destination.send("second\r\n");
  EXPECT_EQ(reply.accepted, 0u);
  EXPECT_EQ(reply.status, printer_status::ioError);
}

TEST_F(PathDestinationTest, EachJobOpensTheFifoAfreshAndEndsIt) {
  const fs::path path = fifo();
  const int reader = openReader(path);
  PathDestination destination(path, shortTimeout, waiter_, causes_);
  char byte = 0;
  for (const std::string job : {"one\r\n", "two\r\n"}) {
    EXPECT_EQ(destination.send(job).accepted, job.size());
    destination.closeJob();
    EXPECT_EQ(drain(reader), job);
    EXPECT_EQ(::read(reader, &byte, 1), 0) << "the job's end reaches the reader";
  }
}

// A file that may not grow takes the bytes that fit; once it is dealt with (here: moved away),
// the next job opens the path afresh.
TEST_F(PathDestinationTest, AFileThatCannotGrowTakesAPrefixAndTheNextJobReopens) {
  const fs::path path = dir_ / "printout.txt";
  PathDestination destination(path, shortTimeout, waiter_, causes_);
  {
    const FileSizeLimit limit(10);
    const PrinterReply reply = destination.send("0123456789ABCDEF");
    EXPECT_EQ(reply.accepted, 10u);
    EXPECT_EQ(reply.status, printer_status::ioError);
  }
  fs::rename(path, dir_ / "full.txt");
  EXPECT_EQ(destination.send("next job\r\n").accepted, 10u);
  EXPECT_EQ(readFile(dir_ / "full.txt"), "0123456789");
  EXPECT_EQ(readFile(path), "next job\r\n");
}

TEST_F(PathDestinationTest, APortFaultMidLineKeepsTheColumnOfTheAcceptedBytes) {
  struct Case {
    const char* what;
    fs::path path;
    rlim_t fileSize;
    PrinterFault::Kind kind;
    int column;
  };
  // 48 text bytes and a line end fit in the file; the next line stops after 50 of its 60.
  const Case cases[] = {
      {"a file that cannot grow", dir_ / "printout.txt", 100, PrinterFault::Kind::IoError, 50},
      {"a full device", "/dev/full", RLIM_INFINITY, PrinterFault::Kind::OutOfPaper, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::ScriptedBreakKey breakKey;
    PathDestination destination(c.path, shortTimeout, waiter_, causes_);
    PrinterPort port(destination, breakKey);
    const FileSizeLimit limit(c.fileSize);
    try {
      if (c.column) port.printLine(std::string(48, 'a'));
      port.printLine(std::string(60, 'b'));
      ADD_FAILURE() << "no fault";
    } catch (const PrinterFault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
    }
    EXPECT_EQ(port.column(), c.column);
  }
  EXPECT_EQ(readFile(dir_ / "printout.txt"), std::string(48, 'a') + "\r\n" + std::string(50, 'b'));
}

}  // namespace
}  // namespace parchmentwardenry
