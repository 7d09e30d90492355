#pragma once

#include <chrono>

namespace parchmentwardenry {

// How a wait ended.
enum class WaitResult {
  ready,     // the file descriptor is ready, or in error
  timedOut,  // the time-out passed first
  // The program was stopped and continued meanwhile: the time it spent stopped says nothing of
  // the file descriptor, so a caller timing its progress starts its clock afresh.
  resumed,
};

// Waits on a file descriptor while the program stays responsive to the user: the terminal's
// implementation sends pending screen output first, plays due tones and handles signals while it
// waits (the break key ends the program at once, without a message).
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Waits until `fd` is ready for `events` (poll flags), `timeout` passes or the program is
  // continued after a stop.
  virtual WaitResult waitReady(int fd, short events, std::chrono::milliseconds timeout) = 0;
};

}  // namespace parchmentwardenry
