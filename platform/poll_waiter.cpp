#include "platform/poll_waiter.h"

#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <climits>

namespace parchmentwardenry {

WaitResult PollWaiter::waitReady(int fd, short events, std::chrono::milliseconds timeout) {
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    pollfd entry{.fd = fd, .events = events, .revents = 0};
    const int ready =
        ::poll(&entry, 1, static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX)));
    if (ready > 0) return WaitResult::ready;
    // A failed poll is reported as a time-out; the caller's own clock decides what follows.
    if (ready == 0 || errno != EINTR) return WaitResult::timedOut;
  }
}

}  // namespace parchmentwardenry
