#pragma once

#include <algorithm>
#include <chrono>
#include <thread>

#include "console/program_end.h"
#include "system/waiter.h"
#include "tests/support/poll_waiter.h"

namespace parchmentwardenry::testing {

// Polls, and keeps what it was asked.
class RecordingWaiter : public Waiter {
 public:
  using Waiter::waitReady;
  WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) override {
    ++calls;
    longest = std::max(longest, timeout);
    return poll_.waitReady(watched, timeout);
  }
  int calls = 0;
  std::chrono::milliseconds longest{0};

 private:
  PollWaiter poll_;
};

// The user presses Ctrl+C the moment the program has to wait.
class InterruptedWaiter : public Waiter {
 public:
  using Waiter::waitReady;
  WaitResult waitReady(std::span<pollfd>, std::chrono::milliseconds) override {
    throw ProgramEnd{EndReason::breakKey};
  }
};

// Each of the first `stops` waits lasts `stoppedFor`, as a stop of the program would, and ends
// as the program is continued; later waits poll.
class ResumingWaiter : public Waiter {
 public:
  ResumingWaiter(int stops, std::chrono::milliseconds stoppedFor)
      : stopsLeft_(stops), stoppedFor_(stoppedFor) {}
  using Waiter::waitReady;
  WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) override {
    if (stopsLeft_ == 0) return poll_.waitReady(watched, timeout);
    --stopsLeft_;
    std::this_thread::sleep_for(stoppedFor_);
    return WaitResult::resumed;
  }

 private:
  int stopsLeft_;
  std::chrono::milliseconds stoppedFor_;
  PollWaiter poll_;
};

}  // namespace parchmentwardenry::testing
