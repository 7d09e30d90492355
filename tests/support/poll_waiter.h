#pragma once

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include "system/waiter.h"

namespace parchmentwardenry {

// Waits with poll(2) and nothing else: no screen, no tones, no signal handling, and so never
// reports a resumption. For the tests and benchmarks of the printer destinations.
class PollWaiter : public Waiter {
 public:
  using Waiter::waitReady;
  WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) override {
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + timeout;
    for (;;) {
      const auto left =
          std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
      const int ready = ::poll(watched.data(), watched.size(),
                               static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX)));
      if (ready > 0) return WaitResult::ready;
      // A failed poll is reported as a time-out; the caller's own clock decides what follows.
      if (ready == 0 || errno != EINTR) return WaitResult::timedOut;
    }
  }
};

}  // namespace parchmentwardenry
