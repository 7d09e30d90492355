#pragma once

#include <chrono>

namespace parchmentwardenry {

// Waits on a file descriptor while the program stays responsive to the user: the terminal's
// implementation sends pending screen output first, plays due tones and handles signals while it
// waits (the break key ends the program at once, without a message).
class Waiter {
 public:
  virtual ~Waiter() = default;
  // Waits until `fd` is ready for `events` (poll flags) or `timeout` passes. False on time-out.
  virtual bool waitReady(int fd, short events, std::chrono::milliseconds timeout) = 0;
};

}  // namespace parchmentwardenry
