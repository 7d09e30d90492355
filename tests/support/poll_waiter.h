#pragma once

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <functional>
#include <span>
#include <thread>

#include "console/program_end.h"
#include "system/waiter.h"

namespace parchmentwardenry {

// Waits with poll(2) and nothing else: no screen, no tones, no signal handling. For the tests and
// benchmarks of the printer destinations, which may script its waits and read what it was asked.
class PollWaiter : public Waiter {
 public:
  Clock::time_point now() const override { return Clock::now() - suspended_; }
  using Waiter::waitReady;
  WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) override {
    ++calls;
    longest = std::max(longest, timeout);
    if (beforeWait) beforeWait(watched);
    // The user presses Ctrl+C the moment the program has to wait.
    if (breakOnWait) throw ProgramEnd{EndReason::BreakKey};
    // The user suspends the program as the wait begins, for `stoppedFor`: the clock leaves it out.
    if (stopsLeft > 0) {
      --stopsLeft;
      const Clock::time_point stopped = Clock::now();
      std::this_thread::sleep_for(stoppedFor);
      suspended_ += Clock::now() - stopped;
    }
    return poll(watched, timeout);
  }

  int calls = 0;
  std::chrono::milliseconds longest{0};
  bool breakOnWait = false;
  int stopsLeft = 0;  // how many of the first waits begin with a stop
  std::chrono::milliseconds stoppedFor{0};
  // Told of each wait as it begins, with what it watches.
  std::function<void(std::span<pollfd> watched)> beforeWait;

 private:
  Clock::duration suspended_{};

  static WaitResult poll(std::span<pollfd> watched, std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      const int ready = ::poll(watched.data(), watched.size(),
                               static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX)));
      if (ready > 0) return WaitResult::Ready;
      // A failed poll is reported as a time-out; the caller's own clock decides what follows.
      if (ready == 0 || errno != EINTR) return WaitResult::TimedOut;
    }
  }
};

}  // namespace parchmentwardenry
