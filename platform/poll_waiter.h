#pragma once

#include <chrono>

#include "platform/waiter.h"

namespace parchmentwardenry {

// Waits with poll(2) and nothing else: no screen, no tones, no signal handling.
class PollWaiter : public Waiter {
 public:
  bool waitReady(int fd, short events, std::chrono::milliseconds timeout) override;
};

}  // namespace parchmentwardenry
