#pragma once

#include <poll.h>

#include <chrono>
#include <span>

namespace parchmentwardenry {

// How a wait ended.
enum class WaitResult {
  Ready,     // the file descriptor is ready, or in error
  TimedOut,  // the time-out passed first
};

// Waits on a file descriptor while the program stays responsive to the user: the terminal's
// implementation sends pending screen output first, plays due tones and handles signals while it
// waits (the break key ends the program at once, without a message).
class Waiter {
 public:
  using Clock = std::chrono::steady_clock;

  virtual ~Waiter() = default;
  // The clock that time-outs count on: the steady clock, less the time the program has spent
  // stopped by its own suspend, which says nothing of what it waits on. The time of a stop from
  // outside counts.
  virtual Clock::time_point now() const { return Clock::now(); }
  // Waits until one of `watched` is ready for its events (poll flags; their revents then say
  // which) or `timeout` passes on now()'s clock. Negative descriptors are left out, as poll(2)
  // leaves them.
  virtual WaitResult waitReady(std::span<pollfd> watched, std::chrono::milliseconds timeout) = 0;
  // The same for one file descriptor and `events`.
  WaitResult waitReady(int fd, short events, std::chrono::milliseconds timeout) {
    pollfd one{fd, events, 0};
    return waitReady(std::span(&one, 1), timeout);
  }
};

}  // namespace parchmentwardenry
