#pragma once

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <string>

#include "tests/e2e/program_test.h"
#include "tests/support/golden.h"

namespace parchmentwardenry::e2e {

// The monster sheet printing to a FIFO whose reader takes nothing, and what the printer sent.
class StalledPrinterTest : public ProgramTest {
 protected:
  ~StalledPrinterTest() override {
    if (reader_ >= 0) ::close(reader_);
  }

  // The monster sheet printing to a FIFO whose reader takes nothing: once the pipe is full the
  // printer waits, with the full time-out of the normal build (20 s) still ahead of it.
  void startPrintingIntoStalledFifo() {
    SessionOptions options;
    options.program = PROGRAM_PATH;
    startPrintingIntoStalledFifo(options);
  }
  void startPrintingIntoStalledFifo(const SessionOptions& options) {
    ASSERT_NO_FATAL_FAILURE(startAtMenuWithStalledFifo(options));
    ASSERT_TRUE(printSheet('m'));
    ASSERT_TRUE(printerStalled());
  }

  // The FIFO made, smaller than the monster sheet, and the program at its menu.
  void startAtMenuWithStalledFifo(const SessionOptions& options) {
    ASSERT_EQ(::mkfifo(printout().c_str(), 0600), 0);
    reader_ = ::open(printout().c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader_, 0);
    capacity_ = ::fcntl(reader_, F_SETPIPE_SZ, 4096);
    ASSERT_GT(capacity_, 0);
    ASSERT_GT(testing::goldenBytes(sheetJob('m').golden).size(),
              static_cast<std::size_t>(capacity_));
    start(options);
    ASSERT_TRUE(waitForScreen(menuScreen(), menuAnswerAt));
  }

  // Waits until the pipe takes no more of the sheet.
  ::testing::AssertionResult printerStalled() {
    // Lines go out whole, so the pipe stops taking them with less than a line's room left.
    constexpr int longestLine = 82;
    if (session().waitUntil([&] { return queued() > capacity_ - longestLine; }))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << queued() << " of " << capacity_ << " bytes in the pipe\n"
           << session().dump();
  }

  // Reads what the printer sent until `count` bytes have come, while the terminal is read.
  std::string readPrintout(std::size_t count) {
    std::string received;
    session().waitUntil([&] {
      char bytes[4096];
      ssize_t got = 0;
      while ((got = ::read(reader_, bytes, sizeof bytes)) > 0)
        received.append(bytes, static_cast<std::size_t>(got));
      return received.size() >= count;
    });
    return received;
  }

  int queued() const {
    int count = 0;
    ::ioctl(reader_, FIONREAD, &count);
    return count;
  }

  int reader_ = -1;
  int capacity_ = 0;
};

}  // namespace parchmentwardenry::e2e
